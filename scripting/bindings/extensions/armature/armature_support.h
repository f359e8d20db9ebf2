#ifndef SCRIPTING_BINDINGS_EXTENSIONS_ARMATURE_ARMATURE_SUPPORT_H
#define SCRIPTING_BINDINGS_EXTENSIONS_ARMATURE_ARMATURE_SUPPORT_H

// Included by the generated editor-file module for the armature classes.

// A bone's display type as scripts get it: a value of its own type that no function reads.
typedef int DisplayType;

#endif
