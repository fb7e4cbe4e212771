# The folders of src/ in layers, lowest first; the folders of one layer (forms and tools)
# stand side by side and do not use each other. A folder's code includes only from its own
# folder and from the layers below it: its library links exactly those (CMakeLists.txt),
# and the layering test (tests/layering/check_includes.cmake) checks every include of src/
# against this same list.
set(ZT_LAYERS "platform" "config" "engine" "locale" "screen" "forms tools" "records" "app")

# zt_layer_folders(<out>): every folder, lowest layer first.
function(zt_layer_folders out)
  set(folders)
  foreach(layer IN LISTS ZT_LAYERS)
    separate_arguments(members UNIX_COMMAND "${layer}")
    list(APPEND folders ${members})
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# zt_folders_below(<folder> <out>): the folders of the layers below folder's, nearest first;
# empty for the lowest layer and for a folder that is in no layer.
function(zt_folders_below folder out)
  set(below)
  set(found FALSE)
  foreach(layer IN LISTS ZT_LAYERS)
    separate_arguments(members UNIX_COMMAND "${layer}")
    if(folder IN_LIST members)
      set(found TRUE)
      break()
    endif()
    list(PREPEND below ${members})
  endforeach()
  if(NOT found)
    set(below)
  endif()
  set(${out} ${below} PARENT_SCOPE)
endfunction()
