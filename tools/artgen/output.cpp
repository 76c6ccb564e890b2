/*
 * Turns finished canvases, text and sound bytes into files below the data folder, and optionally
 * gathers shrunken copies into PNG overview sheets. Pictures are converted, written through Put
 * and then handed to Keep, which files a thumbnail under its group; text and sounds stop at Put.
 * WriteContactSheets draws only what Keep has gathered so far, so it belongs after the last
 * picture. Failed writes don't stop the run: they add a message to errors_, which the caller reads
 * through ok() and errors().
 */
#include "tools/artgen/output.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace artgen {

namespace fs = std::filesystem;

Output::Output(std::string datDir, bool thumbnails) : datDir_(std::move(datDir)), thumbnails_(thumbnails) {}

void Output::Put(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  // The result in ec is ignored because a folder that could not be made shows up as a failed write
  // just below.
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (!mapgen::WriteFile(path, bytes)) errors_.push_back("cannot write " + path);
}

void Output::Bmp(const std::string& name, const Canvas& c) {
  mapgen::Image img = c.ToImage();
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint8_t* p = img.Pixel(x, y);
      // Alpha 127 becomes the key, while 128 keeps its colour and turns opaque.
      if (p[3] < 128) {
        p[0] = 255, p[1] = 0, p[2] = 255;
      } else if (p[0] == 255 && p[1] == 0 && p[2] == 255) {
        p[1] = 1;  // never the key by accident
      }
      p[3] = 255;
    }
  Put(datDir_ + "/art/" + name, mapgen::EncodeBmp(img));
  // the sheet shows the key as the loader does: transparent
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint8_t* p = img.Pixel(x, y);
      // Restores the alpha that was forced to 255 for encoding. This works because opaque magenta
      // was moved to 255, 1, 255 above, so the exact key colour now marks only cut-out texels.
      if (p[0] == 255 && p[1] == 0 && p[2] == 255) p[3] = 0;
    }
  Keep(name, img);
}

void Output::Tga(const std::string& name, const Canvas& c) {
  mapgen::Image img = c.ToImage();
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint8_t* p = img.Pixel(x, y);
      // Only alpha 0 is recoloured; a texel with alpha 1 keeps its own colour, so soft edges
      // survive.
      if (p[3] == 0) p[0] = 255, p[1] = 0, p[2] = 255;
    }
  Put(datDir_ + "/art/" + name, mapgen::EncodeTga(img));
  Keep(name, img);
}

void Output::DatText(const std::string& name, const std::string& text) {
  Put(datDir_ + "/" + name, std::vector<uint8_t>(text.begin(), text.end()));
}

void Output::Sound(const std::string& name, const std::vector<uint8_t>& bytes) {
  Put(datDir_ + "/sound/" + name, bytes);
}

void Output::Keep(const std::string& name, const mapgen::Image& img) {
  // Counted before the thumbnail test, so the total is right without thumbnails too; previews
  // count as well.
  ++pictureCount_;
  if (!thumbnails_) return;
  // Only the first folder counts: "gui/chat window/chatwinbut.bmp" falls in "gui", and a name with
  // no slash in "root".
  const size_t slash = name.find('/');
  std::string group = slash == std::string::npos ? "root" : name.substr(0, slash);
  if (group == "gui") {
    // full-size screens get a sheet of their own
    if (img.width >= 1000 && img.height >= 700) group = "screens";
  }
  const int limit = group == "screens" ? 256 : group == "preview" ? 1024 : 150;
  // Capped at 1 so small pictures are never enlarged; a 1024x768 screen gets 0.25 and becomes
  // 256x192.
  const double scale = std::min(1.0, double(limit) / std::max(img.width, img.height));
  Thumb t{name, img.width, img.height, {}};
  // At least one pixel each way, since a long thin strip could otherwise round to nothing.
  const int tw = std::max(1, int(std::lround(img.width * scale))), th = std::max(1, int(std::lround(img.height * scale)));
  t.small.Resize(tw, th);
  // box filter down, over a checker so transparency shows
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x) {
      // Each thumbnail pixel averages the source box it covers: at scale 0.25, x = 3 reads columns
      // 12 to 15.
      const int x0 = int(x / scale), x1 = std::max(x0 + 1, int((x + 1) / scale));
      const int y0 = int(y / scale), y1 = std::max(y0 + 1, int((y + 1) / scale));
      double acc[3] = {0, 0, 0};
      int n = 0;
      // Rounding the size up can push the last box past the edge: a 1085x121 picture shrinks to 17
      // rows, and the last would read up to row 122 without this clamp.
      for (int sy = y0; sy < std::min(y1, img.height); ++sy)
        for (int sx = x0; sx < std::min(x1, img.width); ++sx) {
          const uint8_t* p = img.Pixel(sx, sy);
          const double a = p[3] / 255.0;
          const double bg = ((sx / 4 + sy / 4) & 1) ? 200 : 150;
          for (int k = 0; k < 3; ++k) acc[k] += p[k] * a + bg * (1 - a);
          ++n;
        }
      uint8_t* q = t.small.Pixel(x, y);
      for (int k = 0; k < 3; ++k) q[k] = uint8_t(n ? acc[k] / n : 0);
      q[3] = 255;
    }
  groups_[group].push_back(std::move(t));
}

void Output::WriteContactSheets(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  for (const auto& [group, all] : groups_) {
    const bool preview = group == "preview";
    const int cellW = preview ? 780 : group == "screens" ? 270 : 164;
    const int cellH = preview ? 190 : group == "screens" ? 222 : 178;
    const int columns = preview ? 2 : group == "screens" ? 6 : 12;
    // pages of at most eight rows, so that a page can be looked at whole
    const size_t perPage = size_t(columns) * 8;
    // With 12 columns a page holds 96, so 100 thumbnails give pages of 96 and 4.
    for (size_t page = 0; page * perPage < all.size(); ++page) {
    const std::vector<Thumb> thumbs(all.begin() + long(page * perPage),
                                    all.begin() + long(std::min(all.size(), (page + 1) * perPage)));
    // Rounds up, so a short last page is only as tall as it needs: 4 thumbnails in 12 columns take
    // one row.
    const int rows = int((thumbs.size() + columns - 1) / columns);
    Canvas sheet(cellW * columns, cellH * rows);
    cairo_t* cr = sheet.cr();
    FillRect(cr, 0, 0, sheet.width(), sheet.height(), Hex(0x606060));
    for (size_t i = 0; i < thumbs.size(); ++i) {
      const Thumb& t = thumbs[i];
      const int cx = int(i % columns) * cellW, cy = int(i / columns) * cellH;
      Canvas small(t.small.width, t.small.height);
      {
        cairo_surface_t* s = small.surface();
        // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards.
        // Rows are stepped by stride, in bytes, because they may be padded.
        cairo_surface_flush(s);
        unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < t.small.height; ++y)
          for (int x = 0; x < t.small.width; ++x) {
            const uint8_t* p = t.small.Pixel(x, y);
            reinterpret_cast<uint32_t*>(data + size_t(y) * stride)[x] =
                0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
          }
        cairo_surface_mark_dirty(s);
      }
      cairo_set_source_surface(cr, small.surface(), cx + (cellW - t.small.width) / 2, cy + 4);
      cairo_paint(cr);
      // Drops the group folder from the label, and adds the picture's original size, not the
      // thumbnail's.
      std::string label = t.name.substr(t.name.find('/') == std::string::npos ? 0 : t.name.find('/') + 1);
      label += " " + std::to_string(t.width) + "x" + std::to_string(t.height);
      Text(cr, cx + 2, cy + cellH - 24, cellW - 4, 22, label, "DejaVu Sans 9px", Hex(0xFFFFFF));
    }
    // The first page has no number; the second ends in "-2".
    const std::string path = dir + "/contact-" + group + (page ? "-" + std::to_string(page + 1) : "") + ".png";
    if (cairo_surface_write_to_png(sheet.surface(), path.c_str()) != CAIRO_STATUS_SUCCESS)
      errors_.push_back("cannot write " + path);
    }
  }
}

}  // namespace artgen
