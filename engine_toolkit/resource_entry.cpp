/*
 * Turns an entry's settings into an engine handle or a toolkit object when Get finds none cached,
 * and drops it on Free. The kinds from data to target hold what the engine returns, count 0 or
 * null as not loaded, and must hand it back through engine_. The others own a C++ object through a
 * unique_ptr, and those drawn with a texture or sprite ask the manager passed to Get for it while
 * being built. Settings are read only during that loading, so a later change to them shows only
 * after Free and another Get.
 */
#include "engine_toolkit/resource_entry.h"

#include "engine_toolkit/animation.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/distortion_mesh.h"
#include "engine_toolkit/particle_system.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "engine_toolkit/string_table.h"

Resource_Entry::Resource_Entry(const std::string& name)
    : engine_(Engine_Create(k_Engine_Version)), name_(name) {}

// Derived destructors run before this one, so their Free calls still have the engine to unload
// with; its release has to come last.
Resource_Entry::~Resource_Entry() {
    if (engine_ != nullptr) {
        engine_->Release();
    }
}

// ---- Data ----

Data_Entry::~Data_Entry() {
    // Each handle kind frees in its own destructor: by the time the base destructor runs, the
    // derived members are gone and a virtual Free would no longer reach this class.
    Free();
}

char* Data_Entry::Get(Resource_Manager*, uint32_t* size) {
    // A failed load leaves data_ null, so every later Get tries the file again.
    if (data_ == nullptr && engine_ != nullptr) {
        size_ = 0;
        // The engine puts a zero byte after the data, so text readers find its end.
        data_ = engine_->Resource_Load(settings.file.c_str(), &size_);
        // Whatever the failed load left in size_ is dropped, so that null data always goes with a
        // count of 0.
        if (data_ == nullptr) {
            size_ = 0;
        }
    }
    // Filled from the stored count, so a call answered from the cache reports the size as well.
    if (size != nullptr) {
        *size = size_;
    }
    return static_cast<char*>(data_);
}

void Data_Entry::Free() {
    // Data is only ever set with a non-null engine_, so having some is proof enough that the
    // engine can be called. The same holds for the handles below.
    if (data_ != nullptr) {
        engine_->Resource_Free(data_);
        // Clearing the pointer makes a second Free do nothing, as when the destructor follows an
        // explicit Free.
        data_ = nullptr;
        size_ = 0;
    }
}

// ---- Texture ----

Texture_Entry::~Texture_Entry() {
    Free();
}

HTEXTURE Texture_Entry::Get(Resource_Manager*) {
    if (handle_ == 0 && engine_ != nullptr) {
        handle_ = engine_->Texture_Load(settings.file.c_str(), 0, settings.mipmap);
    }
    return handle_;
}

void Texture_Entry::Free() {
    if (handle_ != 0) {
        engine_->Texture_Free(handle_);
        handle_ = 0;
    }
}

// ---- Sound ----

Sound_Entry::~Sound_Entry() {
    Free();
}

HEFFECT Sound_Entry::Get(Resource_Manager*) {
    if (handle_ == 0 && engine_ != nullptr) {
        handle_ = engine_->Effect_Load(settings.file.c_str(), 0);
    }
    return handle_;
}

void Sound_Entry::Free() {
    if (handle_ != 0) {
        engine_->Effect_Free(handle_);
        handle_ = 0;
    }
}

// ---- Music ----

Music_Entry::~Music_Entry() {
    Free();
}

HMUSIC Music_Entry::Get(Resource_Manager*) {
    if (handle_ == 0 && engine_ != nullptr) {
        handle_ = engine_->Music_Load(settings.file.c_str(), 0);
        // Set even when the load failed; the engine ignores a 0 handle.
        engine_->Music_SetAmplification(handle_, settings.amplification);
    }
    return handle_;
}

void Music_Entry::Free() {
    if (handle_ != 0) {
        engine_->Music_Free(handle_);
        handle_ = 0;
    }
}

// ---- Stream ----

Stream_Entry::~Stream_Entry() {
    Free();
}

HSTREAM Stream_Entry::Get(Resource_Manager*) {
    if (handle_ == 0 && engine_ != nullptr) {
        handle_ = engine_->Stream_Load(settings.file.c_str(), 0);
    }
    return handle_;
}

void Stream_Entry::Free() {
    if (handle_ != 0) {
        engine_->Stream_Free(handle_);
        handle_ = 0;
    }
}

// ---- Target ----

Target_Entry::~Target_Entry() {
    Free();
}

HTARGET Target_Entry::Get(Resource_Manager*) {
    // No file is involved: after a Free, the next Get creates a new target from the current width,
    // height and zbuffer.
    if (handle_ == 0 && engine_ != nullptr) {
        handle_ = engine_->Target_Create(settings.width, settings.height, settings.zbuffer);
    }
    return handle_;
}

void Target_Entry::Free() {
    if (handle_ != 0) {
        engine_->Target_Free(handle_);
        handle_ = 0;
    }
}

// ---- Sprite and Animation ----

namespace {

// The settings both kinds apply after construction, in this order.
void Apply_Sprite_Settings(Sprite& sprite, const Sprite_Settings& settings) {
    sprite.SetColor(settings.color);
    sprite.SetZ(settings.z);
    sprite.SetBlendMode(settings.blend);
    sprite.SetHotSpot(settings.hotspot_x, settings.hotspot_y);
    sprite.SetFlip(settings.flip_x, settings.flip_y);
}

// An entry that names a texture which gives no handle is drawn as nothing; one that names none
// draws untextured.
Sprite_Texture Texture_For(Resource_Manager* manager, const std::string& name, int group) {
    // Without a manager the handle is 0, the same as for a texture that gives none, so the name
    // alone decides below.
    const HTEXTURE texture = manager != nullptr ? manager->GetTexture(name.c_str(), group) : 0;
    // With handle 0, an empty name gives Untextured, while a name such as "hero" gives Picture(0),
    // which keeps a missing picture from showing as a plain coloured box. A non-zero handle is
    // always a Picture.
    return texture == 0 && name.empty() ? Sprite_Texture::Untextured() : Sprite_Texture::Picture(texture);
}

}  // namespace

Sprite_Entry::Sprite_Entry(const std::string& name) : Resource_Entry(name) {}

// Defaulted here and not in the header, where Sprite is only declared: the unique_ptr needs the
// complete type to delete it. The other object entries do likewise.
Sprite_Entry::~Sprite_Entry() = default;

Sprite* Sprite_Entry::Get(Resource_Manager* manager) {
    // The entry keeps ownership and every caller gets the same sprite, so changes made through the
    // pointer are seen by all, and Free leaves those pointers dangling.
    if (sprite_ == nullptr) {
        sprite_ = std::make_unique<Sprite>(Texture_For(manager, settings.texture, Group()), settings.x,
                                           settings.y, settings.w, settings.h);
        Apply_Sprite_Settings(*sprite_, settings);
    }
    return sprite_.get();
}

void Sprite_Entry::Free() {
    sprite_.reset();
}

Animation_Entry::Animation_Entry(const std::string& name) : Resource_Entry(name) {}

Animation_Entry::~Animation_Entry() = default;

Animation* Animation_Entry::Get(Resource_Manager* manager) {
    if (animation_ == nullptr) {
        animation_ =
            std::make_unique<Animation>(Texture_For(manager, settings.texture, Group()), settings.frames,
                                        settings.fps, settings.x, settings.y, settings.w, settings.h);
        // Animation settings extend the sprite ones, so the shared part is applied by the same
        // helper and only the mode is left to set.
        Apply_Sprite_Settings(*animation_, settings);
        animation_->SetMode(settings.mode);
    }
    return animation_.get();
}

void Animation_Entry::Free() {
    animation_.reset();
}

// ---- Font ----

Font_Entry::Font_Entry(const std::string& name) : Resource_Entry(name) {}

Font_Entry::~Font_Entry() = default;

Bitmap_Font* Font_Entry::Get(Resource_Manager*) {
    // The object exists even when its file could not be read, so unlike a 0 handle it counts as
    // loaded, and the file is not tried again until Free.
    if (font_ == nullptr) {
        font_ = std::make_unique<Bitmap_Font>(settings.file.c_str(), settings.mipmap);
        font_->SetColor(settings.color);
        font_->SetZ(settings.z);
        font_->SetBlendMode(settings.blend);
        font_->SetScale(settings.scale);
        font_->SetProportion(settings.proportion);
        font_->SetTracking(settings.tracking);
        font_->SetSpacing(settings.spacing);
        font_->SetRotation(settings.rotation);
    }
    return font_.get();
}

void Font_Entry::Free() {
    font_.reset();
}

// ---- Particle ----

Particle_Entry::Particle_Entry(const std::string& name) : Resource_Entry(name) {}

Particle_Entry::~Particle_Entry() = default;

Particle_System* Particle_Entry::Get(Resource_Manager* manager) {
    if (system_ == nullptr) {
        // The system does not own this sprite, so the sprite has to outlive it. A null one is
        // accepted and draws nothing.
        Sprite* sprite = manager != nullptr ? manager->GetSprite(settings.sprite.c_str()) : nullptr;
        system_ = std::make_unique<Particle_System>(settings.file.c_str(), sprite);
    }
    return system_.get();
}

// Live particles go with the system; the next Get builds a stopped one that has to be fired again.
void Particle_Entry::Free() {
    system_.reset();
}

// ---- Distortion ----

Distortion_Entry::Distortion_Entry(const std::string& name) : Resource_Entry(name) {}

Distortion_Entry::~Distortion_Entry() = default;

Distortion_Mesh* Distortion_Entry::Get(Resource_Manager* manager) {
    // Built and cleared once: what a caller does to the mesh afterwards stays across Gets until
    // Free.
    if (mesh_ == nullptr) {
        mesh_ = std::make_unique<Distortion_Mesh>(settings.columns, settings.rows);
        mesh_->SetTexture(Texture_For(manager, settings.texture, Group()));
        mesh_->SetTextureRect(settings.x, settings.y, settings.w, settings.h);
        mesh_->SetBlendMode(settings.blend);
        mesh_->Clear(settings.color, settings.z);
    }
    return mesh_.get();
}

void Distortion_Entry::Free() {
    mesh_.reset();
}

// ---- String table ----

String_Table_Entry::String_Table_Entry(const std::string& name) : Resource_Entry(name) {}

String_Table_Entry::~String_Table_Entry() = default;

String_Table* String_Table_Entry::Get(Resource_Manager*) {
    // As with fonts, one attempt is made per load: the table object is kept whatever came of
    // reading its file.
    if (table_ == nullptr) {
        table_ = std::make_unique<String_Table>(settings.file.c_str());
    }
    return table_.get();
}

void String_Table_Entry::Free() {
    table_.reset();
}
