// Native objects that pages hold by number, over the fake desktop: images, menus and tray
// icons, and letting go of them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "groups_fixture.hpp"

namespace zolva::testing {
namespace {

using nlohmann::json;
using Entry = platform::MenuEntry;

// The 16 × 16 PNG the tests decode, found relative to the test data folder.
const std::string kIconPath = std::string(ZOLVA_TEST_DATA) + "/../../resources/icons/zolva-16.png";

// Reads the whole file as raw bytes. A missing file gives an empty vector, and the image checks
// then fail.
std::vector<std::uint8_t> icon_bytes() {
  std::ifstream in(kIconPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FrameworkObjects : public GroupsFixture {
 protected:
  // [rid, id] of a new menu item of `kind`; clicks go to channel `clicks`.
  json make(const char* kind, json options, std::uint32_t clicks = 1) {
    return value("plugin:menu|new",
                 {{"kind", kind}, {"options", std::move(options)}, {"handler", handler(clicks)}});
  }
  // Builds the [rid, kind] pair that append, insert and remove take for an item.
  static json item(const json& made, const char* kind) { return json::array({made[0], kind}); }

  // The labels of entries, in order, as the fake window or tray received them.
  std::vector<std::string> texts(const std::vector<Entry>& entries) {
    std::vector<std::string> found;
    for (const auto& entry : entries) found.push_back(entry.text);
    return found;
  }
};

TEST_F(FrameworkObjects, ImagesFromPixelsBytesAndFiles) {
  // 8 bytes make a 2 × 1 image at 4 bytes a pixel.
  const auto pixels =
      value("plugin:image|new", {{"rgba", {1, 2, 3, 4, 5, 6, 7, 8}}, {"width", 2}, {"height", 1}});
  EXPECT_EQ(value("plugin:image|size", {{"rid", pixels}}), json({{"width", 2}, {"height", 1}}));
  EXPECT_EQ(value("plugin:image|rgba", {{"rid", pixels}}), json({1, 2, 3, 4, 5, 6, 7, 8}));
  const auto decoded = value("plugin:image|from_bytes", {{"bytes", icon_bytes()}});
  EXPECT_EQ(value("plugin:image|size", {{"rid", decoded}}), json({{"width", 16}, {"height", 16}}));
  const auto read = value("plugin:image|from_path", {{"path", kIconPath}});
  // Decoding the same file from bytes or from a path gives the same pixels.
  EXPECT_EQ(value("plugin:image|rgba", {{"rid", read}}),
            value("plugin:image|rgba", {{"rid", decoded}}));
  // Each new image gets its own resource id.
  EXPECT_NE(pixels, decoded);
  EXPECT_NE(decoded, read);
}

TEST_F(FrameworkObjects, ImageErrors) {
  // A small file that claims 100000 × 100000 pixels.
  std::vector<std::uint8_t> huge = icon_bytes();
  // In a PNG, bytes 16 and 20 hold the width and height of the header chunk as big-endian 32-bit
  // numbers, after the 8-byte signature and the chunk's length and type. 0x000186A0 is 100000.
  for (int at : {16, 20}) {
    huge[at] = 0x00, huge[at + 1] = 0x01, huge[at + 2] = 0x86, huge[at + 3] = 0xA0;
  }
  const struct {
    const char* command;
    json arguments;
    std::string error;
  } cases[] = {
      {"plugin:image|new",
       {{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}},
       "invalid args `rgba` for command `new`: 3 bytes do not make an image of 1 × 1 pixels at "
       "4 bytes a pixel"},
      {"plugin:image|new",
       {{"rgba", json::array()}, {"width", 4294967295u}, {"height", 4294967295u}},
       "invalid args `rgba` for command `new`: 0 bytes do not make an image of 4294967295 × "
       "4294967295 pixels at 4 bytes a pixel"},
      {"plugin:image|from_bytes", {{"bytes", {1, 2, 3}}}, "the image is not a PNG image"},
      {"plugin:image|from_bytes",
       {{"bytes", huge}},
       "the image is too large: 100000 × 100000 pixels"},
      {"plugin:image|from_path", {{"path", "/no/such/file.png"}}, ""},
      {"plugin:image|size", {{"rid", 777}}, "resource id 777 is invalid"},
      {"plugin:image|rgba",
       {{"rid", -1}},
       "invalid args `rid` for command `rgba`: invalid value: integer `-1`, expected u32"},
  };
  for (const auto& c : cases) {
    const auto text = error(c.command, c.arguments);
    if (c.error.empty()) {
      // The file error continues with system text, so only its start is compared.
      EXPECT_TRUE(text.starts_with("cannot read the image file /no/such/file.png")) << text;
    } else {
      EXPECT_EQ(text, c.error) << c.command;
    }
  }
}

TEST_F(FrameworkObjects, ImagePathsThatAreNoPlainFilesAreRefusedAtOnce) {
  const auto fifo = root_ / "pipe.png";
  // A named pipe with no writer.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A pipe, a directory and a kernel file are none of them plain files; a read that waited on the
  // pipe for a writer would hang the test.
  for (const std::string& path :
       {fifo.string(), root_.string(), std::string("/proc/self/pagemap")}) {
    const auto text = error("plugin:image|from_path", {{"path", path}});
    // Either the read error or the size refusal is accepted.
    EXPECT_TRUE(text.starts_with("cannot read the image file " + path) ||
                text == "the image file " + path + " is too large")
        << text;
  }
}

TEST_F(FrameworkObjects, ClosedNumbersAreGoneForGood) {
  // An empty image of 0 × 0 is valid and gets a resource id.
  const auto rid =
      value("plugin:image|new", {{"rgba", json::array()}, {"width", 0}, {"height", 0}});
  EXPECT_EQ(value("plugin:resources|close", {{"rid", rid}}), nullptr);
  EXPECT_EQ(error("plugin:image|size", {{"rid", rid}}),
            "resource id " + rid.dump() + " is invalid");
  // A second close of the same id fails like any unknown id.
  EXPECT_EQ(error("plugin:resources|close", {{"rid", rid}}),
            "resource id " + rid.dump() + " is invalid");
  const auto next =
      value("plugin:image|new", {{"rgba", json::array()}, {"width", 0}, {"height", 0}});
  // Ids are not reused: the next image gets a larger number.
  EXPECT_GT(next.get<int>(), rid.get<int>());
}

TEST_F(FrameworkObjects, AWindowMenuIsDrawnAndItsClicksReachThePage) {
  const auto bar = make("Menu", {{"id", "bar"}});
  EXPECT_EQ(bar[1], "bar");
  // Items given in the options are made along with the submenu and report to the submenu's
  // channel, 1.
  const auto file =
      make("Submenu", {{"text", "Skedari"}, {"items", {{{"text", "Hap"}, {"id", "open"}}}}});
  const auto mute = make("Check", {{"text", "Pa zë"}, {"id", "mute"}}, 2);
  value("plugin:menu|append",
        {{"rid", bar[0]}, {"kind", "Menu"}, {"items", {item(file, "Submenu")}}});
  // Inserting at position 0 puts the check item before "Hap".
  value("plugin:menu|insert",
        {{"rid", file[0]}, {"kind", "Submenu"}, {"items", {item(mute, "Check")}}, {"position", 0}});
  // With a null window, the menu goes on main.
  EXPECT_EQ(value("plugin:menu|set_as_window_menu", {{"rid", bar[0]}, {"window", nullptr}}),
            nullptr);

  auto main = main_window();
  ASSERT_EQ(main->menu_bar.size(), 1u);
  EXPECT_EQ(main->menu_bar[0].text, "Skedari");
  EXPECT_EQ(texts(main->menu_bar[0].children), (std::vector<std::string>{"Pa zë", "Hap"}));

  // A click on the check item flips it, draws the bar again and tells the page.
  main->menu_bar_chosen(main->menu_bar[0].children[0].id);
  run_tasks();
  EXPECT_TRUE(main->menu_bar[0].children[0].checked);
  EXPECT_EQ(value("plugin:menu|is_checked", {{"rid", mute[0]}}), true);
  // The check item's id arrives on its own channel, 2.
  EXPECT_EQ(channel("main", 2), std::vector<json>{"mute"});
  // The item made from options inside the submenu reports to the submenu's channel.
  main->menu_bar_chosen(main->menu_bar[0].children[1].id);
  run_tasks();
  EXPECT_EQ(channel("main", 1), std::vector<json>{"open"});

  value("plugin:menu|set_text", {{"rid", file[0]}, {"kind", "Submenu"}, {"text", "Dosja"}});
  EXPECT_EQ(main->menu_bar[0].text, "Dosja");
  // Each listed entry is [rid, id, kind].
  EXPECT_EQ(value("plugin:menu|items", {{"rid", file[0]}, {"kind", "Submenu"}})[0],
            json({mute[0], "mute", "Check"}));
  const auto open = value("plugin:menu|get", {{"rid", bar[0]}, {"kind", "Menu"}, {"id", "open"}});
  EXPECT_EQ(open[1], "open");
  EXPECT_EQ(open[2], "MenuItem");
  EXPECT_EQ(value("plugin:menu|get", {{"rid", bar[0]}, {"kind", "Menu"}, {"id", "none"}}), nullptr);
  // remove_at answers the removed item as [rid, id, kind].
  EXPECT_EQ(
      value("plugin:menu|remove_at", {{"rid", file[0]}, {"kind", "Submenu"}, {"position", 0}}),
      json({mute[0], "mute", "Check"}));
  EXPECT_EQ(texts(main->menu_bar[0].children), std::vector<std::string>{"Hap"});
}

TEST_F(FrameworkObjects, TheAppMenuShowsInEveryWindowWithoutItsOwn) {
  auto own = make("Menu", {{"items", {{{"text", "Vetëm"}}}}});
  value("plugin:menu|set_as_window_menu", {{"rid", own[0]}, {"window", "main"}});
  const auto app_menu = value("plugin:menu|create_default");
  EXPECT_EQ(value("plugin:menu|set_as_app_menu", {{"rid", app_menu[0]}}), nullptr);
  // main keeps its own menu after an app menu is set.
  EXPECT_EQ(texts(main_window()->menu_bar), std::vector<std::string>{"Vetëm"});
  auto popup = open_popup("doc-1");
  // A window without its own menu gets the default menu's top-level entries.
  EXPECT_EQ(texts(popup->menu_bar), (std::vector<std::string>{"Edit", "View", "Window"}));
  // A predefined item acts on its window.
  popup->menu_bar_chosen(popup->menu_bar[0].children[4].id);  // Copy
  run_tasks();
  EXPECT_EQ(popup->editing_commands, std::vector{platform::EditingCommand::copy});
  // Setting a new app menu answers the one it replaces.
  const auto replaced = value("plugin:menu|set_as_app_menu", {{"rid", own[0]}});
  EXPECT_EQ(replaced[0], app_menu[0]);
}

TEST_F(FrameworkObjects, PopupsAtThePointerOrAPlace) {
  const auto menu = make("Menu", {{"items", {{{"text", "Një"}}}}});
  // With window and at both null, the menu pops up on main and the shell passes no position.
  value("plugin:menu|popup",
        {{"rid", menu[0]}, {"kind", "Menu"}, {"window", nullptr}, {"at", nullptr}});
  auto main = main_window();
  EXPECT_EQ(texts(main->popup), std::vector<std::string>{"Një"});
  EXPECT_EQ(main->popup_at, std::nullopt);
  value("plugin:menu|popup",
        {{"rid", menu[0]}, {"kind", "Menu"}, {"at", {{"type", "Logical"}, {"x", 10}, {"y", 20}}}});
  // Logical (10, 20) reaches the window as (10, 20), since the fake's scale factor is 1.0.
  EXPECT_EQ(main->popup_at, (platform::Position{10, 20}));
  EXPECT_EQ(error("plugin:menu|popup", {{"rid", menu[0]}, {"kind", "Menu"}, {"window", "doc-7"}}),
            "window `doc-7` not found");
}

TEST_F(FrameworkObjects, MenuErrors) {
  const auto menu = make("Menu", json::object());
  const auto other = make("Menu", json::object());
  const auto plain = make("MenuItem", {{"text", "x"}});
  const auto sub = make("Submenu", {{"text", "s"}});
  // sub now has a parent and menu holds 1 item; the "already in a menu" and "(1 items)" cases
  // below rest on this.
  value("plugin:menu|append",
        {{"rid", menu[0]}, {"kind", "Menu"}, {"items", {item(sub, "Submenu")}}});
  const struct {
    const char* command;
    json arguments;
    std::string error;
  } cases[] = {
      {"plugin:menu|new",
       {{"kind", "Tab"}},
       "invalid args `kind` for command `new`: unknown variant \"Tab\", expected one of `Menu`, "
       "`Submenu`, `MenuItem`, `Check`, `Icon`, `Predefined`"},
      {"plugin:menu|new",
       {{"kind", "Predefined"}, {"options", {{"item", "Explode"}}}},
       "invalid args `item` for command `new`: unknown predefined item \"Explode\""},
      {"plugin:menu|new",
       {{"kind", "MenuItem"}, {"options", {{"enabled", "yes"}}}},
       "invalid args `enabled` for command `new`: invalid type: string \"yes\", expected a "
       "boolean"},
      {"plugin:menu|append",
       {{"rid", menu[0]}, {"kind", "Menu"}, {"items", {item(other, "Menu")}}},
       "a Menu cannot be an item of another menu"},
      {"plugin:menu|append",
       {{"rid", menu[0]}, {"kind", "Menu"}, {"items", {item(sub, "Submenu")}}},
       "the item is in a menu already; remove it from there first"},
      {"plugin:menu|append",
       {{"rid", sub[0]}, {"kind", "Submenu"}, {"items", {item(sub, "Submenu")}}},
       "a menu cannot be put inside itself"},
      {"plugin:menu|append",
       {{"rid", menu[0]}, {"kind", "Menu"}, {"items", {item(plain, "Check")}}},
       "resource id " + plain[0].dump() + " is a MenuItem, not a Check"},
      {"plugin:menu|append",
       {{"rid", plain[0]}, {"kind", "MenuItem"}, {"items", json::array()}},
       "command `append` does not apply to a MenuItem"},
      {"plugin:menu|insert",
       {{"rid", menu[0]}, {"kind", "Menu"}, {"items", {item(plain, "MenuItem")}}, {"position", 5}},
       "position 5 is past the end of the menu (1 items)"},
      {"plugin:menu|remove",
       {{"rid", menu[0]}, {"kind", "Menu"}, {"item", item(plain, "MenuItem")}},
       "the item is not in this menu"},
      {"plugin:menu|text",
       {{"rid", menu[0]}, {"kind", "Menu"}},
       "command `text` does not apply to a Menu"},
      {"plugin:menu|is_checked",
       {{"rid", plain[0]}},
       "command `is_checked` does not apply to a MenuItem"},
      {"plugin:menu|set_as_window_menu",
       {{"rid", sub[0]}},
       "command `set_as_window_menu` does not apply to a Submenu"},
      {"plugin:menu|items", {{"rid", 999}, {"kind", "Menu"}}, "resource id 999 is invalid"},
  };
  for (const auto& c : cases) EXPECT_EQ(error(c.command, c.arguments), c.error) << c.arguments;
  // A failed append leaves the menu as it was.
  const auto a = make("MenuItem", {{"text", "a"}});
  // a is valid but sub already has a parent, so the whole append fails.
  error(
      "plugin:menu|append",
      {{"rid", menu[0]}, {"kind", "Menu"}, {"items", {item(a, "MenuItem"), item(sub, "Submenu")}}});
  // Only sub remains: a was not added either.
  EXPECT_EQ(value("plugin:menu|items", {{"rid", menu[0]}, {"kind", "Menu"}}).size(), 1u);
}

TEST_F(FrameworkObjects, AClosedItemGetsANewNumberWhenListed) {
  const auto menu = make("Menu", json::object());
  const auto leaf = make("MenuItem", {{"text", "a"}});
  value("plugin:menu|append",
        {{"rid", menu[0]}, {"kind", "Menu"}, {"items", {item(leaf, "MenuItem")}}});
  // Closing the leaf's id drops the page's hold but leaves the item in the menu.
  value("plugin:resources|close", {{"rid", leaf[0]}});
  const auto listed = value("plugin:menu|items", {{"rid", menu[0]}, {"kind", "Menu"}})[0];
  // Listing issues a fresh id for the same item, and text works through the fresh id.
  EXPECT_NE(listed[0], leaf[0]);
  EXPECT_EQ(listed[1], leaf[1]);
  EXPECT_EQ(value("plugin:menu|text", {{"rid", listed[0]}, {"kind", "MenuItem"}}), "a");
}

TEST_F(FrameworkObjects, APageMakesAndRemovesItsOwnTrayIcon) {
  // Menu clicks arrive on channel 3 and tray events on channel 4.
  const auto menu = make("Menu", {{"items", {{{"text", "Shiko"}, {"id", "look"}}}}}, 3);
  const auto made = value("plugin:tray|new", {{"options",
                                               {{"id", "clinic"},
                                                {"tooltip", "Klinika"},
                                                {"menu", item(menu, "Menu")},
                                                {"showMenuOnLeftClick", false}}},
                                              {"handler", handler(4)}});
  EXPECT_EQ(made[1], "clinic");
  // The shell's own tray icon plus the new one.
  ASSERT_EQ(platform_->trays.size(), 2u);
  // trays keeps creation order, so the page's icon is the second.
  auto* tray = platform_->trays[1];
  EXPECT_EQ(tray->options.tooltip, "Klinika");
  EXPECT_EQ(tray->options.icon.width, 32u);  // the program's icon
  EXPECT_FALSE(tray->options.menu_on_left_click);
  EXPECT_EQ(texts(tray->options.menu), std::vector<std::string>{"Shiko"});

  // Stands in for a desktop click on the tray menu's first entry.
  tray->options.on_menu(tray->options.menu[0].id);
  // A left button released at (5, 6) reaches the page as a Click with "Left", "Up" and that
  // position.
  tray->options.on_click({platform::MouseButton::left, platform::ButtonState::released, {5, 6}});
  run_tasks();
  EXPECT_EQ(channel("main", 3), std::vector<json>{"look"});
  const auto clicks = channel("main", 4);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0]["type"], "Click");
  EXPECT_EQ(clicks[0]["id"], "clinic");
  EXPECT_EQ(clicks[0]["button"], "Left");
  EXPECT_EQ(clicks[0]["buttonState"], "Up");
  EXPECT_EQ(clicks[0]["position"], json({{"x", 5}, {"y", 6}}));

  value("plugin:tray|set_tooltip", {{"rid", made[0]}, {"tooltip", "Klinika · 2"}});
  value("plugin:tray|set_visible", {{"rid", made[0]}, {"visible", false}});
  value("plugin:tray|set_icon", {{"rid", made[0]}, {"icon", kIconPath}});
  value("plugin:tray|set_icon_as_template", {{"rid", made[0]}, {"asTemplate", true}});
  EXPECT_EQ(tray->options.tooltip, "Klinika · 2");
  EXPECT_FALSE(tray->visible);
  // The icon was read from the 16 × 16 file.
  EXPECT_EQ(tray->options.icon.width, 16u);
  EXPECT_EQ(value("plugin:tray|get_by_id", {{"id", "clinic"}}), made[0]);

  EXPECT_EQ(value("plugin:tray|remove_by_id", {{"id", "clinic"}}), nullptr);
  // Removal destroys the item, whose destructor takes it off the platform's list.
  EXPECT_EQ(platform_->trays.size(), 1u);
  EXPECT_EQ(value("plugin:tray|get_by_id", {{"id", "clinic"}}), nullptr);
  // The removed icon's id is invalid afterwards.
  EXPECT_EQ(error("plugin:tray|set_title", {{"rid", made[0]}, {"title", "x"}}),
            "resource id " + made[0].dump() + " is invalid");
}

TEST_F(FrameworkObjects, ClosingThePagesHoldRemovesItsTrayIcon) {
  const auto made =
      value("plugin:tray|new", {{"options", json::object()}, {"handler", handler(1)}});
  // Options without an id get the generated id "tray-1".
  EXPECT_EQ(made[1], "tray-1");
  EXPECT_EQ(platform_->trays.size(), 2u);
  // Closing the only hold on a page's tray icon removes the icon itself.
  value("plugin:resources|close", {{"rid", made[0]}});
  EXPECT_EQ(platform_->trays.size(), 1u);
  EXPECT_EQ(value("plugin:tray|get_by_id", {{"id", "tray-1"}}), nullptr);
}

TEST_F(FrameworkObjects, TheShellsTrayIconStaysTheShells) {
  // Looking up the shell's icon twice answers the same id.
  const auto rid = value("plugin:tray|get_by_id", {{"id", "zolva"}});
  ASSERT_TRUE(rid.is_number());
  EXPECT_EQ(value("plugin:tray|get_by_id", {{"id", "zolva"}}), rid);
  EXPECT_EQ(error("plugin:tray|set_tooltip", {{"rid", rid}, {"tooltip", "x"}}),
            "the tray icon `zolva` belongs to the program; pages cannot change it");
  EXPECT_EQ(error("plugin:tray|remove_by_id", {{"id", "zolva"}}),
            "the tray icon `zolva` belongs to the program; pages cannot remove it");
  EXPECT_EQ(error("plugin:tray|new", {{"options", {{"id", "zolva"}}}}),
            "a tray icon with the id `zolva` exists");
  // Closing the page's id for the shell's icon removes nothing: the icon stays with its tooltip
  // and is still the one the app holds.
  value("plugin:resources|close", {{"rid", rid}});
  ASSERT_EQ(platform_->trays.size(), 1u);
  EXPECT_EQ(platform_->trays[0]->options.tooltip, "Zolva");
  EXPECT_EQ(app_->tray_item("zolva"), platform_->trays[0]);
}

TEST_F(FrameworkObjects, TrayErrors) {
  const auto sub_item = make("MenuItem", {{"text", "x"}});
  EXPECT_EQ(error("plugin:tray|new", {{"options", {{"menu", item(sub_item, "MenuItem")}}}}),
            "invalid args `menu` for command `new`: a tray icon's menu must be a Menu or Submenu");
  EXPECT_EQ(error("plugin:tray|new", {{"options", {{"icon", true}}}}),
            "invalid args `icon` for command `new`: invalid type: boolean `true`, expected an "
            "image's resource id, a file path or image bytes");
  EXPECT_EQ(error("plugin:tray|new", {{"options", "x"}}),
            "invalid args `options` for command `new`: invalid type: string \"x\", expected tray "
            "icon options");
  // A menu item's id passed where a tray icon is needed is refused.
  EXPECT_EQ(error("plugin:tray|set_visible", {{"rid", sub_item[0]}, {"visible", true}}),
            "resource id " + sub_item[0].dump() + " is not a tray icon");
  // None of the failed calls left a tray icon behind; only the shell's remains.
  EXPECT_EQ(platform_->trays.size(), 1u);
}

}  // namespace
}  // namespace zolva::testing
