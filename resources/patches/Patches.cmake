# The empty channel-strip patch installed into the user's instrument patches at launch.
qt_add_resources(vl_resources "patches"
  PREFIX "/patches"
  BASE patches
  FILES "patches/VL Vide.patch/data.plist" "patches/VL Vide.patch/#Root.cst"
)
