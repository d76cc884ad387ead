// The worker that decodes pictures ahead: what it finishes is the picture a decode on the spot
// gives; what it has not begun is handed back, what it is decoding is waited for; it runs at most a
// few pictures ahead of what is taken; a picture given up at any stage is dropped, and stopping it
// with work in flight neither waits for the queue nor leaves anything behind.

#include "platform/picture_worker.h"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// An RGBA PNG of noise, which compresses to nothing and so takes its time to decode when large.
std::string Noise_Png(int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    uint32_t state = 12345;
    for (uint8_t& byte : pixels) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return "";
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr)) return "";
    bytes.resize(size);
    return bytes;
}

// The bytes as the engine hands them over: a buffer of their own, given back with free.
Picture_Worker::Bytes Bytes_Of(const std::string& file) {
    void* copy = std::malloc(file.size());
    std::memcpy(copy, file.data(), file.size());
    return Picture_Worker::Bytes(copy, &std::free);
}

// Polls until `done` holds or a few seconds have gone; whether it held.
template <class Done>
bool Eventually(Done done) {
    for (int i = 0; i < 5000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

class Picture_Worker_Test : public ::testing::Test {
protected:
    Picture_Worker::Job_Ptr Submit(const std::string& file) {
        return worker.Submit(Bytes_Of(file), file.size(), 4096, 4096);
    }

    // Made once: compressing it takes a while.
    static const std::string& Large() {
        static const std::string png = Noise_Png(2048, 2048);
        return png;
    }

    const std::string small = Noise_Png(40, 30);
    const std::string& large = Large();
    Picture_Worker worker;
};

TEST_F(Picture_Worker_Test, AFinishedPictureIsTheOneADecodeOnTheSpotGives) {
    ASSERT_FALSE(small.empty());
    const Picture_Worker::Job_Ptr job = Submit(small);
    ASSERT_TRUE(Eventually([&] { return worker.Finished(job); }));
    EXPECT_TRUE(job->decoded) << job->reason;
    const Png_Picture picture = worker.Take(job);
    Png_Picture here;
    std::string error;
    ASSERT_TRUE(Png_Picture_Load(small.data(), small.size(), 4096, 4096, nullptr, &here, &error)) << error;
    ASSERT_EQ(picture.width, 40);
    ASSERT_EQ(picture.height, 30);
    ASSERT_NE(picture.rgba.Data(), nullptr);
    EXPECT_EQ(std::memcmp(picture.rgba.Data(), here.rgba.Data(), here.rgba.Size()), 0);
    EXPECT_EQ(picture.opaque, here.opaque);

    // What is not a PNG finishes too, without a picture, and says why.
    const Picture_Worker::Job_Ptr broken = Submit("not a picture at all");
    ASSERT_TRUE(Eventually([&] { return worker.Finished(broken); }));
    EXPECT_FALSE(broken->decoded);
    EXPECT_FALSE(broken->reason.empty());
    EXPECT_EQ(worker.Take(broken).rgba.Data(), nullptr);
}

TEST_F(Picture_Worker_Test, WhatIsNotBegunIsHandedBackAndWhatIsBegunIsWaitedFor) {
    ASSERT_FALSE(large.empty());
    const Picture_Worker::Job_Ptr first = Submit(large);
    ASSERT_TRUE(Eventually([&] { return worker.Begun(first); }));
    const Picture_Worker::Job_Ptr second = Submit(small);
    EXPECT_FALSE(worker.Wait(second)) << "still queued behind the large one: the caller decodes it";
    EXPECT_TRUE(worker.Wait(first));
    EXPECT_TRUE(worker.Finished(first));
    EXPECT_TRUE(first->decoded) << first->reason;
    EXPECT_EQ(worker.Take(first).width, 2048);
    // The one handed back is never decoded.
    const Picture_Worker::Job_Ptr third = Submit(small);
    ASSERT_TRUE(Eventually([&] { return worker.Finished(third); }));
    EXPECT_FALSE(worker.Begun(second));
    EXPECT_FALSE(worker.Finished(second));
}

TEST_F(Picture_Worker_Test, ItRunsOnlyAFewPicturesAheadOfWhatIsTaken) {
    std::vector<Picture_Worker::Job_Ptr> jobs;
    for (size_t i = 0; i <= Picture_Worker::k_Most_Ready; ++i) jobs.push_back(Submit(small));
    ASSERT_TRUE(Eventually([&] {
        for (size_t i = 0; i < Picture_Worker::k_Most_Ready; ++i)
            if (!worker.Finished(jobs[i])) return false;
        return true;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(worker.Begun(jobs.back())) << "it waits while as many pictures lie untaken";
    worker.Take(jobs.front());
    EXPECT_TRUE(Eventually([&] { return worker.Finished(jobs.back()); }));
    // Giving a finished picture up makes room as taking it does.
    const Picture_Worker::Job_Ptr more = Submit(small);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(worker.Begun(more));
    worker.Cancel(jobs[1]);
    EXPECT_TRUE(Eventually([&] { return worker.Finished(more); }));
}

TEST_F(Picture_Worker_Test, APictureGivenUpAtAnyStageIsDropped) {
    // Running: cut short, and finished without a picture.
    const Picture_Worker::Job_Ptr running = Submit(large);
    ASSERT_TRUE(Eventually([&] { return worker.Begun(running); }));
    const Picture_Worker::Job_Ptr queued = Submit(small);
    worker.Cancel(running);
    worker.Cancel(queued);
    EXPECT_TRUE(worker.Wait(running));
    EXPECT_FALSE(running->decoded);
    EXPECT_EQ(worker.Take(running).rgba.Data(), nullptr);
    // Queued: never begun.
    const Picture_Worker::Job_Ptr after = Submit(small);
    ASSERT_TRUE(Eventually([&] { return worker.Finished(after); }));
    EXPECT_FALSE(worker.Begun(queued));
    // Finished and not yet taken: its pixels go.
    worker.Cancel(after);
    EXPECT_EQ(worker.Take(after).rgba.Data(), nullptr);
}

TEST_F(Picture_Worker_Test, StoppingWithWorkInFlightWaitsOnlyForTheRunningPictureAndCanStartAgain) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The copies are made first, so the first picture is still being decoded at the Stop.
        std::vector<Picture_Worker::Bytes> files;
        for (int i = 0; i < 5; ++i) files.push_back(Bytes_Of(large));
        const Picture_Worker::Job_Ptr running = worker.Submit(std::move(files[0]), large.size(), 4096, 4096);
        std::vector<Picture_Worker::Job_Ptr> queued;
        for (int i = 1; i < 5; ++i)
            queued.push_back(worker.Submit(std::move(files[i]), large.size(), 4096, 4096));
        ASSERT_TRUE(Eventually([&] { return worker.Begun(running); }));
        worker.Stop();
        EXPECT_TRUE(worker.Finished(running));
        EXPECT_FALSE(running->decoded) << "cut short";
        for (const Picture_Worker::Job_Ptr& job : queued) EXPECT_FALSE(worker.Begun(job));
        // A later picture starts the thread again.
        const Picture_Worker::Job_Ptr again = Submit(small);
        ASSERT_TRUE(Eventually([&] { return worker.Finished(again); }));
        EXPECT_TRUE(again->decoded);
    }
    // And a worker destroyed in the middle of a decode stops as Stop does.
    Picture_Worker other;
    const Picture_Worker::Job_Ptr left = other.Submit(Bytes_Of(large), large.size(), 4096, 4096);
    Submit(large);
}

}  // namespace
