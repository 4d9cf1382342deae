#!/bin/bash
# Rewrites a damaged PDF with Ghostscript; the input is replaced only when the rewrite succeeded.
if [ "$#" -ne 1 ]; then
    echo "Использование: $0 <input.pdf>"
    exit 1
fi
input_pdf="$1"
output_pdf="${input_pdf}_temp"
trap 'rm -f -- "$output_pdf"' EXIT
# Ghostscript reports a file it cannot read on its standard output: both go to the standard
# error, where the program reads why a repair failed.
if gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sOutputFile="${output_pdf//%/%%}" -dCompatibilityLevel=1.4 "$input_pdf" >&2 \
    && [ -s "$output_pdf" ] && mv -f -- "$output_pdf" "$input_pdf"; then
    echo "Файл восстановлен. Выходной файл: $output_pdf"
    exit 0
fi
echo "Произошла ошибка при восстановлении."
exit 1
