/*
 * Decodes PNG pictures on one background thread, started by the first Submit. A job moves from
 * queue_ through running_ to Done, and its decoded picture waits in ready_ until Take, Cancel or
 * Stop removes it. One mutex guards the job states, both lists and running_; wake_ rouses the
 * worker, done_ the callers in Wait. Since ready_ is bounded, pictures nobody takes hold up
 * further decoding.
 */
#include "platform/picture_worker.h"

#include <algorithm>
#include <utility>

Picture_Worker::~Picture_Worker() {
    Stop();
}

Picture_Worker::Job_Ptr Picture_Worker::Submit(Bytes bytes, size_t size, int max_width, int max_height) {
    Job_Ptr job(new Job(std::move(bytes), size, max_width, max_height));
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(job);
        if (!thread_.joinable()) {
            // Cleared before the thread starts, or after an earlier Stop the new Serve would
            // return at once.
            stopping_ = false;
            thread_ = std::thread([this] { Serve(); });
        }
    }
    wake_.notify_one();
    return job;
}

bool Picture_Worker::Finished(const Job_Ptr& job) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return job->state == Job::State::Done;
}

bool Picture_Worker::Begun(const Job_Ptr& job) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return job->state != Job::State::Queued;
}

// False means the job had not begun: it is withdrawn, its bytes are freed, and the worker will not
// decode it.
bool Picture_Worker::Wait(const Job_Ptr& job) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (job->state == Job::State::Queued) {
        Unqueue(job);
        return false;
    }
    // A running job needs no free place in ready_ to finish, so a full list can't block this wait.
    done_.wait(lock, [&job] { return job->state == Job::State::Done; });
    return true;
}

Png_Picture Picture_Worker::Take(const Job_Ptr& job) {
    Png_Picture picture;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (job->state != Job::State::Done) return picture;
        picture = std::move(job->picture);
        Untake(job);
    }
    // The place freed in ready_ may be the one Serve is waiting for.
    wake_.notify_one();
    return picture;
}

void Picture_Worker::Cancel(const Job_Ptr& job) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (job->state == Job::State::Queued) Unqueue(job);
        if (job->state == Job::State::Done) {
            job->picture = Png_Picture{};
            Untake(job);
        }
        // Set under the mutex, so Serve either sees it before keeping the picture or has already
        // stored one that was dropped above.
        job->stop.store(true, std::memory_order_relaxed);
    }
    wake_.notify_one();
}

void Picture_Worker::Unqueue(const Job_Ptr& job) {
    queue_.erase(std::remove(queue_.begin(), queue_.end(), job), queue_.end());
    // Callers may hold the job for longer, so its buffer is freed now. The state stays Queued, and
    // Finished never turns true.
    job->bytes.reset();
}

void Picture_Worker::Untake(const Job_Ptr& job) {
    ready_.erase(std::remove(ready_.begin(), ready_.end(), job), ready_.end());
}

void Picture_Worker::Stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (const Job_Ptr& job : queue_) job->bytes.reset();
        queue_.clear();
        for (const Job_Ptr& job : ready_) job->picture = Png_Picture{};
        ready_.clear();
        // The running job is in neither list; only this flag reaches it.
        if (running_) running_->stop.store(true, std::memory_order_relaxed);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Picture_Worker::Serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (!queue_.empty() && ready_.size() < k_Most_Ready); });
        if (stopping_) return;
        const Job_Ptr job = queue_.front();
        queue_.pop_front();
        job->state = Job::State::Running;
        running_ = job;
        lock.unlock();
        // Only this thread touches the job's bytes and picture until it is marked done.
        std::string reason;
        Png_Picture picture;
        const bool decoded = Png_Picture_Load(job->bytes.get(), job->size, job->max_width, job->max_height,
                                              &job->stop, &picture, &reason);
        job->bytes.reset();
        lock.lock();
        running_.reset();
        job->decoded = decoded;
        job->reason = std::move(reason);
        job->state = Job::State::Done;
        // A job cancelled meanwhile keeps nothing; one that was waited for is taken at once.
        if (decoded && !job->stop.load(std::memory_order_relaxed)) {
            job->picture = std::move(picture);
            ready_.push_back(job);
        }
        // Callers may be waiting for different jobs, so all of them check their own.
        done_.notify_all();
    }
}
