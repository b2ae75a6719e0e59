#pragma once

#include <span>
#include <string_view>

// The pictures of the editor, as the manifest (art/manifest.tsv) lists them:
// every resource path with its size and sub-image grid. A library loads a
// picture by its path (QPixmap(":/img/...")) from the resources it embeds
// (tirn_add_art_resources in art/CMakeLists.txt); this table tells how the
// picture divides into states, frames and categories.
namespace Art {

struct ArtImage {
    const char* path; // ":/img/..."
    int width;        // whole picture, pixels
    int height;
    int rows;    // sub-images stacked top to bottom
    int columns; // categories side by side
    const char* kind;
    const char* libraries; // comma-separated

    int cellWidth() const { return width / columns; }
    int cellHeight() const { return height / rows; }
};

// Every picture, in manifest order.
std::span<const ArtImage> images();

// The picture with this path, or null.
const ArtImage* findImage(std::string_view path);

} // namespace Art
