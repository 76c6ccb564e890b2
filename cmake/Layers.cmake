# ostravo_layer(folder target deps...): one library per source folder. The
# sources are every .cpp in the folder and in its topic sub-folders, at any
# depth, so that no file of a topic is left out of the build. A folder without
# sources yet is an interface target, so that everything links from the first
# day.
set(OSTRAVO_LAYERS "")

function(ostravo_layer folder target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARGN})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
  set(OSTRAVO_LAYERS ${OSTRAVO_LAYERS} ${target} PARENT_SCOPE)
endfunction()
