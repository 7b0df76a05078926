/*
 * Decodes an in-memory PNG with libpng's simplified API, asking for RGBA so every colour type
 * arrives as four 8-bit channels per pixel; failures carry libpng's message.
 */
#include "base/png.hpp"

#include <png.h>

namespace zolva::base {

Result<RgbaImage> decode_png(std::span<const std::uint8_t> bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    return fail(std::string("cannot read the PNG image: ") + image.message);
  }
  image.format = PNG_FORMAT_RGBA;
  RgbaImage decoded{image.width, image.height, {}};
  decoded.rgba.resize(PNG_IMAGE_SIZE(image));
  // Row stride 0 asks for packed rows, matching the buffer sized by PNG_IMAGE_SIZE.
  if (!png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr)) {
    const std::string message = image.message;
    png_image_free(&image);
    return fail("cannot decode the PNG image: " + message);
  }
  return decoded;
}

}  // namespace zolva::base
