// Where the generated files go: the art folder's pictures (kept for the
// contact sheets), the sound folder and the data files.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "tools/artgen/canvas.h"

namespace artgen {

class Output {
 public:
  // With thumbnails, every picture is also kept small for the contact sheets.
  explicit Output(std::string datDir, bool thumbnails = true);
  // Pictures under dat/art. Bmp: 24 bits, texels below half alpha become the
  // magenta key and the rest opaque. Tga: 32 bits with alpha; transparent
  // texels are stored as magenta with alpha 0.
  void Bmp(const std::string& name, const Canvas& c);
  void Tga(const std::string& name, const Canvas& c);
  // A picture for the contact sheets only (group "preview").
  void Preview(const std::string& name, const Canvas& c) { Keep("preview/" + name, c.ToImage()); }
  // A text file under dat (8-bit text as given).
  void DatText(const std::string& name, const std::string& text);
  // A file under dat/sound.
  void Sound(const std::string& name, const std::vector<uint8_t>& bytes);
  const std::string& datDir() const { return datDir_; }
  bool ok() const { return errors_.empty(); }
  const std::vector<std::string>& errors() const { return errors_; }
  void Error(const std::string& e) { errors_.push_back(e); }
  int pictureCount() const { return pictureCount_; }
  // One contact sheet per group (first folder of the name) into dir; empty
  // without thumbnails.
  void WriteContactSheets(const std::string& dir);

 private:
  void Keep(const std::string& name, const mapgen::Image& img);
  void Put(const std::string& path, const std::vector<uint8_t>& bytes);
  std::string datDir_;
  std::vector<std::string> errors_;
  bool thumbnails_ = true;
  int pictureCount_ = 0;
  struct Thumb {
    std::string name;
    int width, height;  // the picture's own size
    mapgen::Image small;
  };
  std::map<std::string, std::vector<Thumb>> groups_;
};

}  // namespace artgen
