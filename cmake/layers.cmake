# The layers of the program's sources and what each may include; run as a
# script (cmake -DROOT=<source folder> -DSTAMP=<file> -P layers.cmake) by
# every build, which fails on an include that runs against them.
#
# The core (the layout folders' top level and platform/) includes only the
# core. The Qt side is a ladder: a folder includes the core, itself and the
# rungs below it, never one above. A part that needs something of a higher
# rung asks the host (host/mainhost.h) for it instead.
set(BQ_CORE_PREFIXES model/ files/ outline/ window/ memoview/ settings/ dialogs/ platform/)
set(BQ_UI_LADDER
  platform/ui/   # the operating system's side for Qt
  window/ui/     # the window's widgets: labels, controls, icons, fonts, the tab strip
  dialogs/ui/    # the dialog frame, message box, about box
  host/          # what modules may ask of the main window
  settings/ui/   # the settings dialog, key bindings
  memoview/ui/   # the memo view window, the Search Pad, the external edit
  files/ui/      # file commands, layered text, the recovery copy
  outline/ui/    # the note trees and their commands, links, drops, the Memo Pad, the clipboard
  app/           # the main window and its own modules
)

# The rung of a path (0 for the core, 1 for the lowest rung), or -1 for a
# path of no layer (a Qt or system header, tests).
function(bq_rung path out)
  set(rung 1)
  foreach(prefix ${BQ_UI_LADDER})
    string(FIND "${path}" "${prefix}" at)
    if(at EQUAL 0)
      set(${out} ${rung} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rung "${rung} + 1")
  endforeach()
  foreach(prefix ${BQ_CORE_PREFIXES})
    string(FIND "${path}" "${prefix}" at)
    if(at EQUAL 0)
      set(${out} 0 PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

set(globs)
foreach(prefix ${BQ_CORE_PREFIXES} ${BQ_UI_LADDER})
  list(APPEND globs "${ROOT}/${prefix}*.h" "${ROOT}/${prefix}*.cpp")
endforeach()
file(GLOB_RECURSE sources RELATIVE "${ROOT}" ${globs})
list(REMOVE_DUPLICATES sources)

set(problems)
foreach(source ${sources})
  bq_rung("${source}" from)
  file(STRINGS "${ROOT}/${source}" includes REGEX "^#include \"[^\"]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    bq_rung("${included}" to)
    if(to LESS 0)
      continue()
    endif()
    if(from EQUAL 0 AND to GREATER 0)
      list(APPEND problems "${source}: the core includes Qt code ${included}")
    elseif(to GREATER from)
      list(APPEND problems "${source}: includes ${included}, a layer above its own")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
file(TOUCH "${STAMP}")
