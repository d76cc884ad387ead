/*
 * Keeps one piece of real state, the set of buffers handed out: Hand_Out_Buffer adds to it,
 * Resource_Free takes from it and the destructor frees what is left. The other bodies give empty
 * results, and log lines are formatted only when a list has been named to keep them.
 */
#include "engine_toolkit/inert_engine.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

Inert_Engine::~Inert_Engine() {
    for (void* buffer : buffers_) {
        std::free(buffer);
    }
}

void* Inert_Engine::Resource_Load(const char*, uint32_t* size) {
    if (size != nullptr) {
        *size = 0;
    }
    return nullptr;
}

void Inert_Engine::Resource_Free(void* data) {
    // erase counts what it removed, so giving the same pointer back twice frees it once.
    if (data != nullptr && buffers_.erase(data) != 0) {
        std::free(data);
    }
}

void Inert_Engine::Input_GetMousePos(float* x, float* y) {
    if (x != nullptr) {
        *x = 0.0f;
    }
    if (y != nullptr) {
        *y = 0.0f;
    }
}

void* Inert_Engine::Hand_Out_Buffer(const std::string& bytes, uint32_t* size) {
    // The extra byte also means that empty contents still ask for one byte, so an empty file does
    // not look like a failed load.
    auto* buffer = static_cast<char*>(std::malloc(bytes.size() + 1));
    if (buffer == nullptr) {
        return nullptr;
    }
    std::memcpy(buffer, bytes.data(), bytes.size());
    buffer[bytes.size()] = '\0';
    buffers_.insert(buffer);
    if (size != nullptr) {
        *size = static_cast<uint32_t>(bytes.size());
    }
    return buffer;
}

void Inert_Engine::System_Log(const char* format, ...) {
    if (kept_log_ == nullptr) {
        return;
    }
    char line[k_Max_Log_Line];
    va_list args;
    va_start(args, format);
    // Writes at most 2047 characters and the closing zero.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    kept_log_->emplace_back(line);
}
