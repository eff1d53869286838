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

// One polygon of 20,000 corners at random anywhere on the page: its sides cross each other
// everywhere, and its even-odd fill is swept row by row into millions of rectangles.
std::vector<plothost::Page> crossing_pages(int width, int height);

// One polygon of 800,000 corners 3 rows tall across the middle of the page, whose sides all pass by
// one point: every row meets all of them, and their order along it turns round from one row to
// the next.
std::vector<plothost::Page> one_point_pages(int width, int height);

// 300 lines 2 dots wide at random across the page, under one clip contour of 100,002 points: 50,000
// upright sides from far below the page to far above it, spread over 16 million dots around it and
// joined below, so that every row of the page meets all of them.
std::vector<plothost::Page> long_clip_pages(int width, int height);

// 10 lines 2 dots wide at random across the page, under a clip contour of teeth 2 dots wide every
// 4 dots across the page, their sides from far below the page to far above it: every row of the
// page changes from inside to outside at every other dot.
std::vector<plothost::Page> comb_clip_pages(int width, int height);

// Writes the pages as a PostScript program of one page of the given size in dots at dpi, to
// program. The pictures' pixels go as raw RGB to files named data_stem + number, which the
// program reads. Throws std::runtime_error when a file cannot be written.
void write_postscript(const std::vector<plothost::Page>& pages, int width, int height, double dpi,
                      const std::string& program, const std::string& data_stem);

}  // namespace bench
