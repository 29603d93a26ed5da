# What makes a cold build fast on two cores: Qt, the standard library and the test frameworks are
# parsed once per kind of target instead of once per source file, moc runs only where a class needs it,
# and the compiler cache is shared between build folders of the same checkout.
#
# vl_speed_up_targets() runs after every target exists, so a new library or test needs nothing of its own.
#
# Each target compiles its sources in groups of sixteen, one compilation per group: most of a compilation's
# time goes to what every source of a target shares (the precompiled header's templates, Qt's and the test
# frameworks' instantiations, their debugging information), and a group pays it once. File-local names
# must therefore differ between the sources of a target (the compiler says where they collide).
# -DVELLORA_UNITY_BUILD=OFF compiles each source alone, for quick turns on one file.
option(VELLORA_UNITY_BUILD "Compile each target's sources in groups" ON)

# One donor per kind of target compiles the precompiled header; every target of that kind reuses it.
# The kinds differ in what the header may hold (no widgets below the _ui libraries, the test frameworks
# only in tests) and in the Qt modules they link, whose macros a precompiled header must agree with.
set(VL_PCH_CORE
  <algorithm> <atomic> <chrono> <cstdint> <filesystem> <functional> <map> <memory> <mutex> <optional>
  <stdexcept> <string> <string_view> <thread> <utility> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QImage> <QList>
  <QLocale> <QObject> <QPointer> <QProcess> <QRegularExpression> <QString> <QStringList> <QTimer> <QVector>)
set(VL_PCH_WIDGETS ${VL_PCH_CORE}
  <QAbstractButton> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QLabel> <QLineEdit> <QListWidget>
  <QMenu> <QPlainTextEdit> <QPushButton> <QToolButton> <QTreeWidget> <QWidget>)
set(VL_PCH_TESTS ${VL_PCH_WIDGETS} <QTemporaryDir> <QTest> <gtest/gtest.h> <gmock/gmock.h>)

# Code that never ships (the tests, their fixtures, the reference service) is mostly generated code of the
# test frameworks: line tables are all its debugging needs, and the tests run as fast at -O1. Both halve
# its compile time; the product keeps the build type's flags.
set(VL_NOT_SHIPPED_OPTIONS $<$<CONFIG:RelWithDebInfo>:-g1>)
set(VL_TEST_OPTIONS $<$<CONFIG:RelWithDebInfo>:-O1> $<$<CONFIG:RelWithDebInfo>:-g1>)

function(vl_add_pch_donor name headers)
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_precompile_headers(${name} PRIVATE ${headers})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

# Whether a target, directly or through our libraries, links the given Qt module.
function(vl_links_module target module out)
  set(seen "")
  set(queue ${target})
  set(found FALSE)
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL module)
      set(found TRUE)
      break()
    endif()
    get_target_property(type ${current} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${current} LINK_LIBRARIES)
    endif()
    if(links)
      foreach(link IN LISTS links)
        if(link MATCHES "^(vl_|Qt6::)" OR link STREQUAL module)
          list(APPEND queue ${link})
        endif()
      endforeach()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# moc only for targets whose sources (or the headers beside them) declare a Q_OBJECT class: the others
# would pay a moc step and an empty compilation each.
function(vl_needs_moc target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(needs FALSE)
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE ${source})
      set(source ${dir}/${source})
    endif()
    get_filename_component(stem ${source} NAME_WLE)
    get_filename_component(folder ${source} DIRECTORY)
    foreach(file ${source} ${folder}/${stem}.h)
      if(EXISTS ${file})
        file(STRINGS ${file} hits REGEX "Q_OBJECT|Q_GADGET")
        if(hits)
          set(needs TRUE)
          break()
        endif()
      endif()
    endforeach()
    if(needs)
      break()
    endif()
  endforeach()
  set(${out} ${needs} PARENT_SCOPE)
endfunction()

function(vl_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    vl_collect_targets(${subdir} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(vl_speed_up_targets)
  vl_add_pch_donor(vl_pch_core "${VL_PCH_CORE}" Qt6::Core Qt6::Gui Qt6::Network)
  vl_add_pch_donor(vl_pch_widgets "${VL_PCH_WIDGETS}" Qt6::Core Qt6::Gui Qt6::Network Qt6::Widgets)
  if(TARGET vl_test_toolkit)
    vl_add_pch_donor(vl_pch_tests "${VL_PCH_TESTS}" vl_test_toolkit)
    target_compile_options(vl_pch_tests PRIVATE ${VL_TEST_OPTIONS})
  endif()

  vl_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR target MATCHES "^vl_pch_")
      continue()
    endif()
    vl_needs_moc(${target} moc)
    set_target_properties(${target} PROPERTIES AUTOMOC ${moc} UNITY_BUILD ${VELLORA_UNITY_BUILD}
                                               UNITY_BUILD_BATCH_SIZE 16)

    vl_links_module(${target} vl_test_toolkit test)
    get_target_property(dir ${target} SOURCE_DIR)
    if(test)
      target_compile_options(${target} PRIVATE ${VL_TEST_OPTIONS})
    elseif(dir MATCHES "^${PROJECT_SOURCE_DIR}/(tests|refservice)(/|$)")
      target_compile_options(${target} PRIVATE ${VL_NOT_SHIPPED_OPTIONS})
    endif()
    vl_links_module(${target} Qt6::Widgets widgets)
    vl_links_module(${target} Qt6::Gui gui)
    vl_links_module(${target} Qt6::Network network)
    if(test)
      set(donor vl_pch_tests)
    elseif(type STREQUAL "EXECUTABLE")
      continue()  # the programs' and tools' own few sources: a header of their own would cost more
    elseif(widgets)
      set(donor vl_pch_widgets)
    elseif(gui AND network)
      set(donor vl_pch_core)
    else()
      continue()  # the reference service's core and the few targets on fewer Qt modules
    endif()
    if(TARGET ${donor})
      target_precompile_headers(${target} REUSE_FROM ${donor})
    endif()
  endforeach()
endfunction()

# gold links our static libraries into the many test programs in half the time of the default linker.
# Not in the fuzzing build: clang's AddressSanitizer hands the linker a list of its own symbols to
# export, which gold refuses with a warning for each.
function(vl_use_fast_linker)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=gold VL_HAVE_GOLD)
  if(VL_HAVE_GOLD AND NOT VELLORA_FUZZ)
    add_link_options(-fuse-ld=gold)
  endif()
endfunction()

# The compiler cache: the same key for the same source in any build folder of this checkout (paths
# relative to the build folder; the working folder left out of the hash), and precompiled headers cached.
function(vl_use_compiler_cache)
  find_program(CCACHE_PROGRAM ccache)
  find_program(ENV_PROGRAM env)
  if(CCACHE_PROGRAM AND ENV_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${ENV_PROGRAM} CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM}
        PARENT_SCOPE)
  endif()
endfunction()
