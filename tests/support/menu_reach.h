// The items a user can reach in the PC's start-up menus: every MENUITEM
// from [MENU] through the submenus that can be opened (not one already
// open on the way, not one without entries), each block once, numbered by
// the digits typed on the way. What the importer must list; shared by its
// tests and the fuzz target that holds it against the PC.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "vpc/machine/boot_config.h"
#include "vpc/machine/text.h"

namespace menureach {

struct Item {
    std::string number, block, text;
    bool operator==(const Item&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Item& i) {
    return out << i.number << " " << i.block << " / " << i.text;
}

inline void Reach(const vpc::StartupFile& file, const std::string& menuName, const std::string& prefix,
                  std::vector<std::string> open, std::vector<Item>& out) {
    vpc::StartupMenu menu;
    if (!vpc::FindMenu(file, menuName, menu)) return;
    open.push_back(vpc::UpperAscii(menuName));
    for (size_t k = 0; k < menu.entries.size(); ++k) {
        const vpc::MenuEntry& e = menu.entries[k];
        std::string number = prefix + (prefix.empty() ? "" : ".") + std::to_string(k + 1);
        std::string upper = vpc::UpperAscii(e.block);
        if (e.submenu) {
            vpc::StartupMenu sub;
            bool isOpen = false;
            for (const std::string& o : open) isOpen = isOpen || o == upper;
            if (!isOpen && vpc::FindMenu(file, upper, sub)) Reach(file, upper, number, open, out);
            continue;
        }
        bool seen = false;
        for (const Item& i : out) seen = seen || vpc::UpperAscii(i.block) == upper;
        if (!seen) out.push_back({number, e.block, e.text});
    }
}

inline std::vector<Item> Reachable(const vpc::StartupFile& file) {
    std::vector<Item> out;
    Reach(file, "MENU", "", {}, out);
    return out;
}

}  // namespace menureach
