#pragma once
// What the framework's command groups share: the native objects pages hold by number, and
// the places where pages' menus are shown.
//
// Threads: main thread only.
#include <memory>

#include "framework/commands/menu_surfaces.hpp"
#include "framework/resource_table.hpp"

namespace zolva::framework {

struct PageObjects {
  ResourceTable resources;
  std::shared_ptr<MenuSurfaces> menus = std::make_shared<MenuSurfaces>();
};

}  // namespace zolva::framework
