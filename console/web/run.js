// How one run starts and ends, for the page and for node alike. Module.rtgHost is the host: the
// page's or node's. main is started by hand, not by the runtime, so that its exit status comes
// back even though it has awaited the host on the way. The host's names are quoted, since the
// page's script is minified with its own property names renamed.
Module['noInitialRun'] = true;
// main's arguments: the program's name, then the host's, as C strings on the heap for the run.
// An argument is a string (put in as UTF-8) or the bytes it was typed in.
function rtgArgumentVector(args) {
  const all = ['rtg-weryfikator'].concat(args);
  const pointerSize = 4;
  const vector = Module['_malloc'](pointerSize * (all.length + 1));
  const asCString = (argument) => {
    if (typeof argument === 'string') {
      return Module['allocateUTF8'](argument);
    }
    const place = Module['_malloc'](argument.length + 1);
    argument.forEach((byte, at) => Module['setValue'](place + at, byte, 'i8'));
    Module['setValue'](place + argument.length, 0, 'i8');
    return place;
  };
  all.forEach((argument, i) => {
    Module['setValue'](vector + pointerSize * i, asCString(argument), 'i32');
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
