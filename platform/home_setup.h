#pragma once
// The program's home folder fixed at start-up.

namespace platform {

// Makes $PARVIX_HOME (or its default, $XDG_CONFIG_HOME/parvix or
// ~/.config/parvix) absolute in this process's environment, once, before
// anything changes folder: a relative home would otherwise be looked for
// again from every current folder (the free-space query makes the
// destination drive current), and the programs started later (deltree)
// inherit the same home. Makes no folder: that waits for the first use.
void settle_parvix_home();

}  // namespace platform
