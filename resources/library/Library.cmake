# The list of Logic's own effect plug-ins with their insert-menu paths.
qt_add_resources(vl_resources "library"
  PREFIX "/library"
  BASE library
  FILES library/plugins-logic.json
)
