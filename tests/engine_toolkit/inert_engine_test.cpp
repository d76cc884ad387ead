// The stand-ins' shared base: buffers it hands out carry the hidden zero byte, go back through
// Resource_Free once, and a pointer it never handed out is left alone.

#include "engine_toolkit/inert_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A stand-in that serves one fixed file, as the tools' engines do from the disk.
class One_File_Engine : public Inert_Engine {
public:
    void* Resource_Load(const char* name, uint32_t* size = nullptr) override {
        return std::strcmp(name, "file") == 0 ? Hand_Out_Buffer(std::string("ab\0c", 4), size) : nullptr;
    }
    size_t Out() const { return Buffers_Out(); }
};

TEST(Inert_Engine_Test, HandedOutBuffersComeBackOnceAndForeignPointersAreIgnored) {
    One_File_Engine engine;
    uint32_t size = 99;
    auto* bytes = static_cast<char*>(engine.Resource_Load("file", &size));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::string(bytes, size), std::string("ab\0c", 4));
    EXPECT_EQ(bytes[size], '\0');
    void* second = engine.Resource_Load("file");
    EXPECT_EQ(engine.Out(), 2u);

    char foreign[4] = {};
    engine.Resource_Free(foreign);
    engine.Resource_Free(nullptr);
    EXPECT_EQ(engine.Out(), 2u);
    engine.Resource_Free(bytes);
    engine.Resource_Free(bytes);  // a second free of the same buffer is ignored, not a double free
    EXPECT_EQ(engine.Out(), 1u);
    (void)second;  // left for the engine's end to free; the sanitizer build sees a leak otherwise
}

// What a caller reads back from the inert calls is always defined, whatever it passes.
TEST(Inert_Engine_Test, InertCallsLeaveDefinedResults) {
    Inert_Engine engine;
    uint32_t size = 7;
    EXPECT_EQ(engine.Resource_Load("anything", &size), nullptr);
    EXPECT_EQ(size, 0u);
    float x = 5, y = 5;
    engine.Input_GetMousePos(&x, &y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    engine.Input_GetMousePos(nullptr, nullptr);
    // The lower bound, even when the bounds come reversed.
    EXPECT_EQ(engine.Random_Int(9, 3), 3);
    EXPECT_EQ(engine.Random_Float(2.0f, -1.0f), -1.0f);
    // Whatever was asked for, a stand-in plays no sound.
    engine.System_SetStateBool(ENGINE_USESOUND, true);
    EXPECT_FALSE(engine.System_GetStateBool(ENGINE_USESOUND));
}

}  // namespace
