// What a student typed, shown so that values that look alike are told apart: every character
// that is not printable ASCII nor a letter of the Latin script (a Polish name's letters) is shown
// as its code point, [U+00A0]. A no-break space after 7.2, an ideographic space, a zero-width
// space, a full-width digit or a Cyrillic letter that looks Latin would otherwise show as what
// the program read in its place, and merge with it in the teacher's eyes.
const plain = /^[\u0020-\u007e]$|^(?=\p{Script=Latin})\p{L}$/u;
// Halfwidth and fullwidth forms look like ASCII; the Latin letters among them are no name's.
const fullWidth = /^[\uff00-\uffef]$/;

export function visible(text) {
  return Array.from(text, (character) => (plain.test(character) && !fullWidth.test(character)
    ? character
    : `[U+${character.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}]`)).join('');
}

// Blanks at the ends of a field, as a spreadsheet or a copy may add them; only ASCII's, since
// the others are part of what was typed.
export function trimmedAscii(text) {
  return text.replace(/^[ \t\n\r\v\f]+|[ \t\n\r\v\f]+$/g, '');
}
