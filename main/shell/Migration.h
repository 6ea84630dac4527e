#pragma once

namespace vl::Migration {

// Makes the earlier shortcut product's data this program's: its folder becomes the application
// folder when there is none yet, obsolete caches of earlier versions are removed, and its
// settings are copied once without overwriting any of this program's own. Never fails; runs at
// the very start, before any store reads its files.
void run();

} // namespace vl::Migration
