/*
 * Finds a picture by scanning the table for an exactly equal path.
 */
#include "art/ArtImages.h"

namespace Art {

const ArtImage* findImage(std::string_view path)
{
    for (const ArtImage& image : images()) {
        if (path == image.path) {
            return &image;
        }
    }
    return nullptr;
}

} // namespace Art
