// The program's WebAssembly in the page: decoded, inflated, compiled, one instance a run.
import { byId } from './elements.js';

// The program's WebAssembly, deflated in the page (a zlib stream, in base 85, with its size):
// decoded, inflated by the browser's own DecompressionStream, or where a browser has none
// (older phones) by the small inflater built into the page, and compiled, where the browser
// can, away from the page's thread. The stream is fed from memory and read as it comes: a
// data: address, a Blob or a Response would each wait on the browser's other processes or its
// tasks, which a cold start is busy with. Null until the page has been painted, then the
// promise of the compiled program; any failure, corrupt data included, comes as its rejection,
// which each run that waits for it says.
export let programReady = null;
// Begins it all; what it returns settles once the compiling has begun, or the program failed.
export function compileProgram() {
  const binary = inflatedProgram();
  programReady = binary.then((bytes) => WebAssembly.compile(bytes));
  programReady.catch(() => {});  // said by the run that waits for it
  return binary.catch(() => {});
}
// Said alike for a checksum or a size that does not match: which one, the student cannot use.
const damaged = 'the program is damaged';
async function inflatedProgram() {
  const packed = byId('program-wasm');
  const deflated = decodedBase85(packed.content.textContent);
  const size = Number(packed.dataset.size);
  return typeof DecompressionStream === 'function'
    ? inflatedByBrowser(deflated, size)
    : inflatedByPage(deflated, size);
}
// Base 85 writes four bytes in five characters, an eighth fewer than base64: RFC 1924's digits
// (Python's b85encode), with '.' and ',' in place of '<' and '&', which the page's markup would
// read as its own. A last group of n characters stands for n - 1 bytes. A character that is no
// digit, or a group past four bytes, is damage.
const base85Digits =
  '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!#$%,()*+-;.=>?@^_`{|}~';
function decodedBase85(text) {
  const valueOf = new Int8Array(128).fill(-1);
  for (let value = 0; value < 85; value += 1) {
    valueOf[base85Digits.charCodeAt(value)] = value;
  }
  const decoded = new Uint8Array(Math.floor(text.length / 5) * 4 +
                                 Math.max(0, (text.length % 5) - 1));
  let at = 0;
  for (let group = 0; group < text.length; group += 5) {
    let value = 0;
    for (let place = group; place < group + 5; place += 1) {
      const code = place < text.length ? text.charCodeAt(place) : base85Digits.charCodeAt(84);
      const digit = code < 128 ? valueOf[code] : -1;
      if (digit < 0) {
        throw new Error(damaged);
      }
      value = value * 85 + digit;
    }
    if (value > 0xFFFFFFFF) {
      throw new Error(damaged);
    }
    for (let shift = 24; shift >= 0 && at < decoded.length; shift -= 8) {
      decoded[at] = (value >>> shift) & 255;
      at += 1;
    }
  }
  return decoded;
}
// The deflated data lies between the stream's 2-byte header and its 4-byte checksum, which the
// small inflater does not check: the page does, as the browser's own inflater would. The
// inflater (tiny-inflate) is made only here, when first asked for: it builds tables as it is
// made, which a page whose browser inflates for it never needs.
async function inflatedByPage(deflated, size) {
  const { default: inflate } = await import('tiny-inflate');
  const binary = inflate(deflated.subarray(2, deflated.length - 4), new Uint8Array(size));
  const checksum = new DataView(deflated.buffer, deflated.byteOffset + deflated.length - 4);
  if (binary.length !== size || adler32(binary) !== checksum.getUint32(0)) {
    throw new Error(damaged);
  }
  return binary;
}
function adler32(bytes) {
  const modulus = 65521;
  let a = 1;
  let b = 0;
  for (const byte of bytes) {
    a = (a + byte) % modulus;
    b = (b + a) % modulus;
  }
  return ((b << 16) | a) >>> 0;
}
async function inflatedByBrowser(deflated, size) {
  const source = new ReadableStream({
    start(controller) {
      controller.enqueue(deflated);
      controller.close();
    },
  });
  const reader = source.pipeThrough(new DecompressionStream('deflate')).getReader();
  const binary = new Uint8Array(size);
  let filled = 0;
  for (let part = await reader.read(); !part.done; part = await reader.read()) {
    if (filled + part.value.length > size) {
      throw new Error(damaged);
    }
    binary.set(part.value, filled);
    filled += part.value.length;
  }
  if (filled !== size) {
    throw new Error(damaged);
  }
  return binary;
}

// The program's script, put in the page: it defines createRtgWeryfikator, which makes a run.
export function putProgramInPage() {
  const script = document.createElement('script');
  script.textContent = byId('program').content.textContent;
  document.body.appendChild(script);
}

// A run of the compiled program, on the host given: an instance of its own.
export function runProgram(host, program) {
  window.createRtgWeryfikator({ rtgHost: host, instantiateWasm: instanceOf(program) });
}

// How the program's runtime gets its instance: made at once from the module compiled before.
function instanceOf(program) {
  return (imports, receive) => {
    const instance = new WebAssembly.Instance(program, imports);
    receive(instance, program);
    return instance.exports;
  };
}
