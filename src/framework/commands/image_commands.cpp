/*
 * Turns what a page hands over into RGBA images kept as ImageResource entries in the shared
 * resource table, and reads their pixels and size back by resource id. Images come from raw RGBA
 * bytes checked against width × height, from PNG bytes, or from a file path; encoded input always
 * passes check_png_size before decode_png, so the pixel limit is applied from the header alone.
 * read_image_argument gives other commands, such as menu icons, the same three ways in, plus an
 * existing image's id.
 */
#include "framework/commands/image_commands.hpp"

#include <fstream>
#include <iterator>

#include "base/png.hpp"
#include "framework/commands/command_table.hpp"

namespace zolva::framework {

namespace {

// Large enough for any icon or picture a page shows; the pixels of bigger ones would not
// fit comfortably in memory or in an answer.
constexpr std::uint64_t kMaxPixels = 4096ULL * 4096ULL;
// The file limit is 64 MiB, 67,108,864 bytes.
constexpr std::uintmax_t kMaxFileBytes = 64ULL << 20;
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Reads four bytes most significant first: 00 00 01 00 gives 256.
std::uint32_t big_endian(std::span<const std::uint8_t> bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// The size from the PNG's header chunk, which always comes first, so that a small file
// announcing a huge image is refused before any memory is taken for it.
base::Result<void> check_png_size(std::span<const std::uint8_t> bytes) {
  // 24 bytes: the 8-byte signature, the chunk length and type at 4 bytes each, then the width and
  // the height at 4 bytes each.
  constexpr std::size_t kHeaderEnd = 8 + 4 + 4 + 8;
  if (bytes.size() < kHeaderEnd ||
      !std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin())) {
    return base::fail("the image is not a PNG image");
  }
  // Width sits at bytes 16 to 19 and height at 20 to 23; both are widened to 64 bits so their
  // product cannot overflow.
  const std::uint64_t width = big_endian(bytes.subspan(16, 4));
  const std::uint64_t height = big_endian(bytes.subspan(20, 4));
  // 4096 × 4096 (16,777,216 pixels) passes; 5000 × 4000 (20,000,000) is refused, as is any
  // zero-height-times-huge-width product above the limit.
  if (width * height > kMaxPixels) {
    return base::fail("the image is too large: " + std::to_string(width) + " × " +
                      std::to_string(height) + " pixels");
  }
  return {};
}

// Reads at most one byte more than the limit: a file's stated size can lie (/proc files
// say 0), and only a regular file is read at all, so nothing can block the main thread.
base::Result<std::vector<std::uint8_t>> read_file(const std::string& path) {
  // The error_code overload makes a missing or unreadable path answer false instead of throwing.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return base::fail("cannot read the image file " + path + ": not a regular file");
  }
  std::ifstream in(path, std::ios::binary);
  // One byte past the limit is room enough to tell a file of exactly 64 MiB from a larger one.
  std::vector<std::uint8_t> bytes(kMaxFileBytes + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return base::fail("cannot read the image file " + path);
  // gcount is how many bytes the read actually got, so the buffer shrinks to the file's real
  // length.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  // Only a read that filled all limit + 1 bytes lands here.
  if (bytes.size() > kMaxFileBytes) return base::fail("the image file " + path + " is too large");
  return bytes;
}

}  // namespace

// The size check runs first, so decode_png never sees a header announcing more than kMaxPixels.
base::Result<base::RgbaImage> decode_image(std::span<const std::uint8_t> bytes) {
  ZOLVA_TRY(check_png_size(bytes));
  return base::decode_png(bytes);
}

// The JSON type of the value picks the source: a number is a resource id that must name an
// ImageResource, a string is a file path, an array is PNG bytes; any other type is a mismatch.
base::Result<base::RgbaImage> read_image_argument(const CommandArguments& arguments,
                                                  std::string_view key,
                                                  const ResourceTable& resources) {
  auto value = ZOLVA_TRY(arguments.value(key));
  const auto& given = *value;
  if (given.is_number()) {
    auto rid = ZOLVA_TRY(arguments.u32(key));
    auto image = ZOLVA_TRY(resources.get<ImageResource>(rid));
    // The stored image is returned by value, so the caller gets its own copy of the pixels.
    return image->image;
  }
  if (given.is_string()) {
    auto bytes = ZOLVA_TRY(read_file(given.get<std::string>()));
    return decode_image(bytes);
  }
  if (given.is_array()) {
    auto bytes = ZOLVA_TRY(arguments.bytes(key));
    return decode_image(bytes);
  }
  return std::unexpected(
      arguments.mismatch(key, given, "an image's resource id, a file path or image bytes"));
}

CommandOutcome ImageCommands::handle_command(App& app, std::string_view command,
                                             const Invoke& invoke) {
  // The page's "new" is the raw-pixel constructor from_rgba.
  static constexpr CommandEntry<ImageCommands> kCommands[] = {
      {"new", &ImageCommands::from_rgba},       {"from_bytes", &ImageCommands::from_bytes},
      {"from_path", &ImageCommands::from_path}, {"rgba", &ImageCommands::rgba},
      {"size", &ImageCommands::size},
  };
  return run_command(*this, kCommands, app, command, invoke);
}

// An error from decoding or checking passes straight through; otherwise the image is registered
// and the answer is what resources.add yields.
ImageCommands::Answer ImageCommands::add(base::Result<base::RgbaImage> image) {
  auto checked = ZOLVA_TRY(std::move(image));
  return ZOLVA_TRY(objects_->resources.add(std::make_shared<ImageResource>(std::move(checked))));
}

ImageCommands::Answer ImageCommands::from_rgba(App&, const Invoke&,
                                               const CommandArguments& arguments) {
  auto width = ZOLVA_TRY(arguments.u32("width"));
  auto height = ZOLVA_TRY(arguments.u32("height"));
  auto rgba = ZOLVA_TRY(arguments.bytes("rgba"));
  // Counted in pixels: the byte count of the largest sizes would not fit in 64 bits.
  const std::uint64_t pixels = std::uint64_t{width} * height;
  // For 2 × 2 pixels the data must be 16 bytes: 15 fails the multiple-of-4 test and 12 gives 3
  // pixels, not 4.
  if (rgba.size() % 4 != 0 || rgba.size() / 4 != pixels) {
    return std::unexpected(
        arguments.invalid("rgba", std::to_string(rgba.size()) + " bytes do not make an image of " +
                                      std::to_string(width) + " × " + std::to_string(height) +
                                      " pixels at 4 bytes a pixel"));
  }
  return add(base::RgbaImage{width, height, std::move(rgba)});
}

ImageCommands::Answer ImageCommands::from_bytes(App&, const Invoke&,
                                                const CommandArguments& arguments) {
  auto bytes = ZOLVA_TRY(arguments.bytes("bytes"));
  return add(decode_image(bytes));
}

ImageCommands::Answer ImageCommands::from_path(App&, const Invoke&,
                                               const CommandArguments& arguments) {
  auto path = ZOLVA_TRY(arguments.text("path"));
  auto bytes = ZOLVA_TRY(read_file(path));
  return add(decode_image(bytes));
}

ImageCommands::Answer ImageCommands::rgba(App&, const Invoke&, const CommandArguments& arguments) {
  auto rid = ZOLVA_TRY(arguments.u32("rid"));
  auto image = ZOLVA_TRY(objects_->resources.get<ImageResource>(rid));
  // The pixel bytes go back as a JSON array of numbers.
  return nlohmann::ordered_json(image->image.rgba);
}

ImageCommands::Answer ImageCommands::size(App&, const Invoke&, const CommandArguments& arguments) {
  auto rid = ZOLVA_TRY(arguments.u32("rid"));
  auto image = ZOLVA_TRY(objects_->resources.get<ImageResource>(rid));
  return nlohmann::ordered_json{{"width", image->image.width}, {"height", image->image.height}};
}

}  // namespace zolva::framework
