#pragma once
// The entries of a Resource_Manager: one per resource a script declares (or a getter loaded by file
// name). An entry keeps what the script said and loads its handle or object on the first Get; Free
// unloads it and the next Get loads it again. The settings are plain values, so a block that names a
// base starts from a copy of the base's settings, never from its handle.

#include <cstdint>
#include <memory>
#include <string>

#include "engine_toolkit/engine.h"

class Resource_Manager;
class Sprite;
class Animation;
class Bitmap_Font;
class Particle_System;
class Distortion_Mesh;
class String_Table;

class Resource_Entry {
public:
    explicit Resource_Entry(const std::string& name);
    virtual ~Resource_Entry();
    Resource_Entry(const Resource_Entry&) = delete;
    Resource_Entry& operator=(const Resource_Entry&) = delete;

    // Unloads the handle or object if there is one; the entry stays.
    virtual void Free() = 0;
    virtual bool IsLoaded() const = 0;

    const std::string& Name() const { return name_; }
    int Group() const { return group_; }
    void SetGroup(int group) { group_ = group; }

protected:
    Engine* engine_ = nullptr;

private:
    std::string name_;
    int group_ = 0;
};

struct File_Settings {
    std::string file;
};

// A "Resource": the file's bytes, followed by a zero byte so it reads as text.
class Data_Entry : public Resource_Entry {
public:
    using Settings = File_Settings;
    using Resource_Entry::Resource_Entry;
    ~Data_Entry() override;
    // size, if given, receives the byte count (0 when the file cannot be loaded).
    char* Get(Resource_Manager* manager, uint32_t* size = nullptr);
    void Free() override;
    bool IsLoaded() const override { return data_ != nullptr; }

    Settings settings;

private:
    void* data_ = nullptr;
    uint32_t size_ = 0;
};

class Texture_Entry : public Resource_Entry {
public:
    struct Settings {
        std::string file;
        bool mipmap = false;
    };
    using Resource_Entry::Resource_Entry;
    ~Texture_Entry() override;
    HTEXTURE Get(Resource_Manager* manager);
    void Free() override;
    bool IsLoaded() const override { return handle_ != 0; }

    Settings settings;

private:
    HTEXTURE handle_ = 0;
};

class Sound_Entry : public Resource_Entry {
public:
    using Settings = File_Settings;
    using Resource_Entry::Resource_Entry;
    ~Sound_Entry() override;
    HEFFECT Get(Resource_Manager* manager);
    void Free() override;
    bool IsLoaded() const override { return handle_ != 0; }

    Settings settings;

private:
    HEFFECT handle_ = 0;
};

class Music_Entry : public Resource_Entry {
public:
    struct Settings {
        std::string file;
        int amplification = 50;
    };
    using Resource_Entry::Resource_Entry;
    ~Music_Entry() override;
    HMUSIC Get(Resource_Manager* manager);
    void Free() override;
    bool IsLoaded() const override { return handle_ != 0; }

    Settings settings;

private:
    HMUSIC handle_ = 0;
};

class Stream_Entry : public Resource_Entry {
public:
    using Settings = File_Settings;
    using Resource_Entry::Resource_Entry;
    ~Stream_Entry() override;
    HSTREAM Get(Resource_Manager* manager);
    void Free() override;
    bool IsLoaded() const override { return handle_ != 0; }

    Settings settings;

private:
    HSTREAM handle_ = 0;
};

class Target_Entry : public Resource_Entry {
public:
    struct Settings {
        int width = 256;
        int height = 256;
        bool zbuffer = false;
    };
    using Resource_Entry::Resource_Entry;
    ~Target_Entry() override;
    HTARGET Get(Resource_Manager* manager);
    void Free() override;
    bool IsLoaded() const override { return handle_ != 0; }

    Settings settings;

private:
    HTARGET handle_ = 0;
};

struct Sprite_Settings {
    std::string texture;
    float x = 0, y = 0, w = 0, h = 0;
    float hotspot_x = 0, hotspot_y = 0;
    int blend = BLEND_DEFAULT;
    uint32_t color = 0xFFFFFFFF;
    float z = 0.5f;
    bool flip_x = false, flip_y = false;
};

class Sprite_Entry : public Resource_Entry {
public:
    using Settings = Sprite_Settings;
    explicit Sprite_Entry(const std::string& name);
    ~Sprite_Entry() override;
    // Built on the manager's texture of that name; a texture that cannot be loaded gives a 1 by 1 texture
    // space, not a failure, and a sprite that draws nothing.
    Sprite* Get(Resource_Manager* manager);
    void Free() override;
    bool IsLoaded() const override { return sprite_ != nullptr; }

    Settings settings;

private:
    std::unique_ptr<Sprite> sprite_;
};

class Animation_Entry : public Resource_Entry {
public:
    struct Settings : Sprite_Settings {
        int frames = 1;
        float fps = 12.0f;
        int mode = 4;  // forward loop
    };
    explicit Animation_Entry(const std::string& name);
    ~Animation_Entry() override;
    Animation* Get(Resource_Manager* manager);
    void Free() override;
    bool IsLoaded() const override { return animation_ != nullptr; }

    Settings settings;

private:
    std::unique_ptr<Animation> animation_;
};

class Font_Entry : public Resource_Entry {
public:
    struct Settings {
        std::string file;
        bool mipmap = false;
        int blend = BLEND_DEFAULT;
        uint32_t color = 0xFFFFFFFF;
        float z = 0.5f;
        float scale = 1.0f;
        float proportion = 1.0f;
        float rotation = 0.0f;
        float tracking = 0.0f;
        float spacing = 1.0f;
    };
    explicit Font_Entry(const std::string& name);
    ~Font_Entry() override;
    // Always gives a font, one without glyphs when the file is missing or malformed.
    Bitmap_Font* Get(Resource_Manager* manager);
    void Free() override;
    bool IsLoaded() const override { return font_ != nullptr; }

    Settings settings;

private:
    std::unique_ptr<Bitmap_Font> font_;
};

class Particle_Entry : public Resource_Entry {
public:
    struct Settings {
        std::string file;
        std::string sprite;
    };
    explicit Particle_Entry(const std::string& name);
    ~Particle_Entry() override;
    // The system draws with the manager's sprite of that name, or with none when it is not declared.
    Particle_System* Get(Resource_Manager* manager);
    void Free() override;
    bool IsLoaded() const override { return system_ != nullptr; }

    Settings settings;

private:
    std::unique_ptr<Particle_System> system_;
};

class Distortion_Entry : public Resource_Entry {
public:
    struct Settings {
        std::string texture;
        float x = 0, y = 0, w = 0, h = 0;
        int columns = 2, rows = 2;
        int blend = BLEND_DEFAULT;
        uint32_t color = 0xFFFFFFFF;
        float z = 0.5f;
    };
    explicit Distortion_Entry(const std::string& name);
    ~Distortion_Entry() override;
    Distortion_Mesh* Get(Resource_Manager* manager);
    void Free() override;
    bool IsLoaded() const override { return mesh_ != nullptr; }

    Settings settings;

private:
    std::unique_ptr<Distortion_Mesh> mesh_;
};

class String_Table_Entry : public Resource_Entry {
public:
    using Settings = File_Settings;
    explicit String_Table_Entry(const std::string& name);
    ~String_Table_Entry() override;
    String_Table* Get(Resource_Manager* manager);
    void Free() override;
    bool IsLoaded() const override { return table_ != nullptr; }

    Settings settings;

private:
    std::unique_ptr<String_Table> table_;
};
