#pragma once
#include <cstdio>
#include <string>

#include "kplx/decode.h"

namespace plothost {

// Prints the records of every job as the module saw them, with the stream's own field labels.
void print_stream(std::FILE* out, const kplx::decode::Stream& stream);

// The picture file of a page: "<stem>-<job>-<page>.png" beside the stream file.
std::string picture_path(const std::string& stream_file, int job, int page);

// Writes a page picture as PNG, white where no band reached (what stays blank on paper).
void write_page_picture(const std::string& path, const kplx::decode::Picture& picture);

// plothost decode FILE [--png]: 0 when the whole stream decoded, 1 otherwise.
int run_decode(const std::string& file, bool pictures);

}  // namespace plothost
