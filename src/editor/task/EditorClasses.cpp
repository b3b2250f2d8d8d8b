/*
 * Registers the editor's two classes on the transport and returns the start-up result of the
 * second. The endoscope texture editor comes first, with a factory that makes a new editor for
 * each request; if registering it throws, the failure is swallowed and start-up goes on. The
 * task-module class comes last, through RegisterTaskModuleClass, with a factory whose objects are
 * bound to Program.
 */
#include "editor/task/EditorClasses.h"

#include "editor/endoscope/EndoscopeTextureEditor.h"
#include "editor/task/MerivoEditorInterfaceObject.h"
#include "platform/ClassFactory.h"

namespace merivo {

TTaskModuleStartup RegisterEditorClasses(const std::vector<std::string>& Arguments, ITaskModuleTransport& Transport,
                                         TEditorProgram& Program) {
  try {
    auto textureEditor = MakeComObject<TClassFactory>(
        [] {
          auto editor = MakeComObject<TEndoscopeTextureEditor>();
          // The IUnknown handed out is the one reached through the IEndoscopeTextureEditor base.
          return ComPtr<IUnknown>(static_cast<IEndoscopeTextureEditor*>(editor.Get()));
        },
        TInstancing::Multiple);
    Transport.RegisterClassObject(CLSID_EndoscopeTextureEditor, textureEditor.Get(), TInstancing::Multiple);
  } catch (...) {
    // Without it only other programs miss the texture editor.
  }
  // Program is captured by reference, so each module made later refers to this same program
  // object.
  return RegisterTaskModuleClass(Arguments, Transport, CLSID_MerivoEditorInterfaceObject, [&Program] {
    auto module = MakeComObject<TMerivoEditorInterfaceObject>(Program);
    return ComPtr<IUnknown>(static_cast<ITaskModule*>(module.Get()));
  });
}

}  // namespace merivo
