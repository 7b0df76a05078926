#pragma once
// "plugin:image|": images that pages make from RGBA pixels, from encoded bytes or from a
// file, and read back.
#include <cstdint>
#include <memory>
#include <span>

#include "base/rgba_image.hpp"
#include "framework/commands/command_arguments.hpp"
#include "framework/commands/page_objects.hpp"
#include "framework/plugin.hpp"

namespace zolva::framework {

class ImageResource final : public Resource {
 public:
  static constexpr const char* kWhat = "an image";
  explicit ImageResource(base::RgbaImage pixels) : image(std::move(pixels)) {}
  base::RgbaImage image;
};

// Decodes an encoded image (PNG) that a page handed over.
base::Result<base::RgbaImage> decode_image(std::span<const std::uint8_t> bytes);

// The image a page names under `key`: an image's resource id, a file path, or the bytes of
// an encoded image.
base::Result<base::RgbaImage> read_image_argument(const CommandArguments& arguments,
                                                  std::string_view key,
                                                  const ResourceTable& resources);

class ImageCommands final : public Plugin {
 public:
  explicit ImageCommands(std::shared_ptr<PageObjects> objects) : objects_(std::move(objects)) {}
  std::string_view name() const override { return "image"; }
  CommandOutcome handle_command(App& app, std::string_view command, const Invoke& invoke) override;

 private:
  using Answer = base::Result<nlohmann::ordered_json>;
  Answer from_rgba(App&, const Invoke&, const CommandArguments& arguments);
  Answer from_bytes(App&, const Invoke&, const CommandArguments& arguments);
  Answer from_path(App&, const Invoke&, const CommandArguments& arguments);
  Answer rgba(App&, const Invoke&, const CommandArguments& arguments);
  Answer size(App&, const Invoke&, const CommandArguments& arguments);
  Answer add(base::Result<base::RgbaImage> image);

  std::shared_ptr<PageObjects> objects_;
};

}  // namespace zolva::framework
