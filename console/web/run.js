// How one run starts and ends, for the page and for node alike. Module.rtgHost is the host: the
// page's or node's. main is started by hand, not by the runtime, so that its exit status comes
// back even though it has awaited the host on the way. The host's names are quoted, since the
// page's script is minified with its own property names renamed.
Module['noInitialRun'] = true;
// main's arguments: the program's name, then the host's, as C strings on the heap for the run.
function rtgArgumentVector(args) {
  const all = ['rtg-weryfikator'].concat(args);
  const pointerSize = 4;
  const vector = Module['_malloc'](pointerSize * (all.length + 1));
  all.forEach((argument, i) => {
    Module['setValue'](vector + pointerSize * i, Module['allocateUTF8'](argument), 'i32');
  });
  Module['setValue'](vector + pointerSize * all.length, 0, 'i32');
  return { count: all.length, vector };
}
Module['onRuntimeInitialized'] = function () {
  const host = Module['rtgHost'];
  const main = rtgArgumentVector(host['arguments']());
  Promise.resolve(Module['ccall']('main', 'number', ['number', 'number'], [main.count, main.vector],
    { async: true })).then(
    (status) => host['finished'](status),
    (error) => host['failed'](error)
  );
};
