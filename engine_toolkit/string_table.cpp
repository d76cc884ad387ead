#include "engine_toolkit/string_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr char k_Header[] = "[STRINGTABLE]";
constexpr size_t k_Header_Length = sizeof k_Header - 1;
// Items start after the header and the one line break that follows it.
constexpr size_t k_Items_Start = k_Header_Length + 1;

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

void SkipBlanks(const std::string& text, size_t* pos) {
    while (*pos < text.size() && IsBlank(text[*pos])) {
        ++*pos;
    }
}

// The quoted text from just after its opening quote up to the closing one or the end of the file.
std::string ReadQuoted(const std::string& text, size_t* pos, size_t max_length) {
    std::string out;
    size_t i = *pos;
    // Characters past the limit are read and dropped, so the next item still starts in the right place.
    auto append = [&out, max_length](char c) {
        if (out.size() < max_length) {
            out.push_back(c);
        }
    };
    while (i < text.size() && text[i] != '"') {
        const char c = text[i];
        if (c == '\\') {
            ++i;
            if (i >= text.size()) {
                break;
            }
            append(text[i] == 'n' ? '\n' : text[i]);
            ++i;
        } else if (IsLineEnd(c)) {
            // A line break and the blanks on both sides of it become one space.
            while (!out.empty() && IsBlank(out.back())) {
                out.pop_back();
            }
            SkipBlanks(text, &i);
            append(' ');
        } else {
            append(c);
            ++i;
        }
    }
    if (i < text.size()) {
        ++i;  // the closing quote
    }
    *pos = i;
    return out;
}

}  // namespace

String_Table::String_Table(const char* file) {
    engine_ = Engine_Create(k_Engine_Version);
    if (engine_ == nullptr || file == nullptr) {
        return;
    }
    uint32_t size = 0;
    void* data = engine_->Resource_Load(file, &size);
    if (data == nullptr) {
        return;
    }
    const char* bytes = static_cast<const char*>(data);
    const std::string text(bytes, strnlen(bytes, size));
    engine_->Resource_Free(data);
    Read(file, text);
}

String_Table::~String_Table() {
    if (engine_ != nullptr) {
        engine_->Release();
    }
}

const std::string* String_Table::GetString(const std::string& name) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->name == name) {
            return &it->text;
        }
    }
    return nullptr;
}

void String_Table::Read(const char* file, const std::string& text) {
    if (text.compare(0, k_Header_Length, k_Header) != 0) {
        engine_->System_Log("String table %s has incorrect format.", file);
        return;
    }
    // A file of the header alone has nothing after it.
    size_t pos = std::min(k_Items_Start, text.size());
    for (;;) {
        SkipBlanks(text, &pos);
        if (pos >= text.size()) {
            return;
        }
        if (text[pos] == ';') {
            while (pos < text.size() && !IsLineEnd(text[pos])) {
                ++pos;
            }
            continue;
        }
        const size_t name_start = pos;
        while (pos < text.size() && text[pos] != '=' && !IsBlank(text[pos])) {
            ++pos;
        }
        Entry entry;
        entry.name = text.substr(name_start, std::min(pos - name_start, k_Max_Name_Length));
        SkipBlanks(text, &pos);
        if (pos >= text.size() || text[pos] != '=') {
            engine_->System_Log("String table %s has incorrect format.", file);
            return;
        }
        ++pos;
        SkipBlanks(text, &pos);
        if (pos >= text.size() || text[pos] != '"') {
            engine_->System_Log("String table %s has incorrect format.", file);
            return;
        }
        ++pos;
        entry.text = ReadQuoted(text, &pos, k_Max_Text_Length);
        entries_.push_back(std::move(entry));
    }
}
