#pragma once
// A PNG's chunks walked before a byte of it is decoded. libpng believes a chunk's length until the
// bytes run out, and for some kinds takes the memory it claims first: a damaged header of a few
// bytes may ask for a gigabyte. Here every length is held against what is left of the file and
// against what a chunk of its kind can need, so such a file is refused at once.

#include <cstddef>
#include <string>

// The most a chunk that is neither image data nor of a fixed small size may hold: text, colour
// profiles, private chunks. Our own pictures carry none larger than a few bytes.
constexpr size_t k_Png_Most_Chunk_Bytes = 1u << 20;

// True when the bytes are a PNG signature, a header chunk, then whole chunks up to the end chunk,
// each within its kind's bound, with enough image data for the size the header declares (deflate
// packs at most 1032 bytes into one). False with the reason otherwise.
bool Check_Png_Chunks(const void* bytes, size_t size, std::string* reason);
