// The benchmark's pages, made for a page size in dots: a dense CAD drawing and a full-page
// photograph, and the same pages as a PostScript program for a raster interpreter to render as a
// peer.
#pragma once
#include <string>
#include <vector>

#include "page_file.h"

namespace bench {

// Thousands of lines of widths 1 to 48, filled polygons, hatching clipped by contours and small
// text-like strokes, the same for every run.
std::vector<plothost::Page> cad_pages(int width, int height);

// One RGB picture as large as the page: smooth colour fields with grain, so that neighbouring
// pixels rarely agree. Its rows are made as they are asked for.
std::vector<plothost::Page> photo_pages(int width, int height);

// Writes the pages as a PostScript program of one page of the given size in dots at dpi, to
// program. The pictures' pixels go as raw RGB to files named data_stem + number, which the
// program reads. Throws std::runtime_error when a file cannot be written.
void write_postscript(const std::vector<plothost::Page>& pages, int width, int height, double dpi,
                      const std::string& program, const std::string& data_stem);

}  // namespace bench
