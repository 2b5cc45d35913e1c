// The report's parser, Papa Parse: a script of its own (not a module), kept in the page as a
// template, that defines Papa where it runs. Its script, nearly half the page's, is put in the
// page only at the first report read, since it would otherwise hold back the page's first paint;
// a worker is made with it first (see class-report.js).

// The parser's script, as the page carries it.
export const parserScript = () => document.getElementById('parser').content.textContent;

// Papa, in the page or in the worker, where the parser's script ran before this one.
export function parser() {
  if (!self.Papa && typeof document !== 'undefined') {
    const script = document.createElement('script');
    script.textContent = parserScript();
    document.body.append(script);
  }
  return self.Papa;
}
