# Builds the resource tree (${BP_RESOURCE_ROOT}) from assets/ with the generator in tools/assetgen.
# Target `assets` (part of ALL); anything that reads resources at run time depends on it.

set(BP_ASSETGEN_DIR ${PROJECT_SOURCE_DIR}/tools/assetgen)
set(BP_ASSET_SOURCE_DIR ${PROJECT_SOURCE_DIR}/assets)
set(BP_ASSET_JOBS 2 CACHE STRING "Worker processes of the asset generator (1 to 4)")

# The generator needs PIL and numpy; a Python on PATH may lack them (a private install), so
# take the first interpreter that has both, the system one before any other.
if(NOT BP_ASSET_PYTHON)
  set(_bp_candidates /usr/bin/python3)
  find_program(_bp_path_python NAMES python3)
  if(_bp_path_python)
    list(APPEND _bp_candidates ${_bp_path_python})
  endif()
  foreach(_bp_py IN LISTS _bp_candidates)
    if(EXISTS ${_bp_py})
      execute_process(COMMAND ${_bp_py} -c "import PIL, numpy" RESULT_VARIABLE _bp_rc OUTPUT_QUIET ERROR_QUIET)
      if(_bp_rc EQUAL 0)
        set(BP_ASSET_PYTHON ${_bp_py} CACHE FILEPATH "Python 3 with PIL and numpy for the asset generator")
        break()
      endif()
    endif()
  endforeach()
  if(NOT BP_ASSET_PYTHON)
    message(FATAL_ERROR "No Python 3 with PIL and numpy found for the asset generator; run scripts/install-deps")
  endif()
endif()

set(BP_ASSETGEN_SOURCES
  ${BP_ASSETGEN_DIR}/generate.py
  ${BP_ASSETGEN_DIR}/canvas.py
  ${BP_ASSETGEN_DIR}/textdraw.py
  ${BP_ASSETGEN_DIR}/widgets.py
  ${BP_ASSETGEN_DIR}/icons.py
  ${BP_ASSETGEN_DIR}/pictures.py
  ${BP_ASSETGEN_DIR}/scenery.py
  ${BP_ASSETGEN_DIR}/layouts.py
  ${BP_ASSETGEN_DIR}/sounds.py
  ${BP_ASSETGEN_DIR}/contrast.py
)
set(BP_ASSET_SOURCES
  ${BP_ASSET_SOURCE_DIR}/manifest.json
  ${BP_ASSET_SOURCE_DIR}/themes.json
  ${BP_ASSET_SOURCE_DIR}/words.json
  ${BP_ASSET_SOURCE_DIR}/particles.json
  ${BP_ASSET_SOURCE_DIR}/layouts/gameScene.json
  ${BP_ASSET_SOURCE_DIR}/layouts/MainScene.json
  ${BP_ASSET_SOURCE_DIR}/layouts/pauseLayer.json
  ${BP_ASSET_SOURCE_DIR}/layouts/scoreLayer.json
  ${BP_ASSET_SOURCE_DIR}/layouts/settingLayer.json
  ${BP_ASSET_SOURCE_DIR}/layouts/alertLayer.json
)

set(BP_ASSETS_STAMP ${CMAKE_BINARY_DIR}/assets.stamp)
add_custom_command(
  OUTPUT ${BP_ASSETS_STAMP}
  COMMAND ${BP_ASSET_PYTHON} -B ${BP_ASSETGEN_DIR}/generate.py
          --assets ${BP_ASSET_SOURCE_DIR} --out ${BP_RESOURCE_ROOT} --jobs ${BP_ASSET_JOBS}
  COMMAND ${CMAKE_COMMAND} -E touch ${BP_ASSETS_STAMP}
  DEPENDS ${BP_ASSETGEN_SOURCES} ${BP_ASSET_SOURCES}
  COMMENT "Generating the resource tree in ${BP_RESOURCE_ROOT}"
  VERBATIM
)
add_custom_target(assets ALL DEPENDS ${BP_ASSETS_STAMP})
install(DIRECTORY ${BP_RESOURCE_ROOT}/ DESTINATION ${BP_INSTALL_DATA_DIR})

# The desktop's icons of the installed game, drawn at each size of the icon theme by the same
# generator (and the same drawing) as the window's icon, into an icon theme folder.
set(BP_DESKTOP_ICONS_DIR ${CMAKE_BINARY_DIR}/desktop-icons)
set(BP_DESKTOP_ICONS_STAMP ${CMAKE_BINARY_DIR}/desktop-icons.stamp)
add_custom_command(
  OUTPUT ${BP_DESKTOP_ICONS_STAMP}
  COMMAND ${BP_ASSET_PYTHON} -B ${BP_ASSETGEN_DIR}/generate.py --out ${BP_DESKTOP_ICONS_DIR}
          --desktop-icons ${BP_APP_ID}
  COMMAND ${CMAKE_COMMAND} -E touch ${BP_DESKTOP_ICONS_STAMP}
  DEPENDS ${BP_ASSETGEN_SOURCES}
  COMMENT "Drawing the desktop's icons in ${BP_DESKTOP_ICONS_DIR}"
  VERBATIM
)
add_custom_target(desktop-icons ALL DEPENDS ${BP_DESKTOP_ICONS_STAMP})
install(DIRECTORY ${BP_DESKTOP_ICONS_DIR}/hicolor DESTINATION share/icons)
