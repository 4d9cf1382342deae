#!/bin/bash
# Splits a PDF into one file per group of pages, groups written as [1,2][3-5][7] (all pages into one file when empty).
# Exits 0 when every file was written, 1 on bad arguments, 2 when Ghostscript failed.
input_pdf="$1"
pages="$2"
if [ -z "$input_pdf" ]; then
    echo "Использование: $0 <input.pdf> [страницы]"
    exit 1
fi
[ -z "$pages" ] && pages="all"

# The path goes in as a string parameter, never into the PostScript text.
count=$(gs -q -dNODISPLAY --permit-file-read="$input_pdf" -sFile="$input_pdf" \
    -c "File (r) file runpdfbegin pdfpagecount = quit")
if ! [[ $count =~ ^[0-9]+$ ]]; then
    echo "Произошла ошибка при разбиении."
    exit 2
fi

# "REPORT.PDF" and "report.pdf" both lose their suffix.
base_name=$(basename -- "$input_pdf")
[[ ${base_name,,} == ?*.pdf ]] && base_name=${base_name%.*}
output_dir="$(dirname -- "$input_pdf")/$base_name"
suffix=1
while [ -e "$output_dir" ]; do
    output_dir="$(dirname -- "$input_pdf")/${base_name}_$suffix"
    suffix=$((suffix + 1))
done
mkdir -- "$output_dir" || exit 1
# A page list that names no page of the document leaves nothing behind.
bad_arguments() {
    rm -rf -- "$output_dir"
    echo "Использование: $0 <input.pdf> [страницы]"
    exit 1
}
status=0

# Ghostscript reads "%" in an output name as a page-number template.
gs_out() { printf '%s' "${1//%/%%}"; }
# A page of the document: a number from 1 to the page count.
is_number() { [[ $1 =~ ^[0-9]+$ ]] && [ "$1" -ge 1 ] && [ "$1" -le "$count" ]; }
extract_page() {
    gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -dFirstPage="$1" -dLastPage="$1" \
        -sOutputFile="$(gs_out "$2")" "$input_pdf" && [ -s "$2" ] || status=2
}

if [ "$pages" = "all" ]; then
    gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sOutputFile="$(gs_out "$output_dir/${base_name}_all.pdf")" \
        "$input_pdf" || status=2
else
    # Pages of one group, in order; 1 when a part is no page number or range.
    group_pages() {
        local part
        for part in ${1//,/ }; do
            if [[ $part == *-* ]]; then
                { is_number "${part%%-*}" && is_number "${part#*-}"; } || return 1
                seq "${part%%-*}" "${part#*-}"
            else
                is_number "$part" || return 1
                echo "$part"
            fi
        done
    }
    number=0
    pieces=${pages//[/$'\n'}
    pieces=${pieces//]/$'\n'}
    while IFS= read -r group; do
        group=${group//[[:space:]]/}
        [ -z "${group//,/}" ] && continue
        list=$(group_pages "$group") || bad_arguments
        number=$((number + 1))
        target="$output_dir/${base_name}_$number.pdf"
        set -- $list
        if [ "$#" -eq 1 ]; then
            extract_page "$1" "$target"
            continue
        fi
        parts=()
        for page in "$@"; do
            extract_page "$page" "$output_dir/temp_$page.pdf"
            parts+=("$output_dir/temp_$page.pdf")
        done
        gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sOutputFile="$(gs_out "$target")" "${parts[@]}" && [ -s "$target" ] || status=2
        rm -f -- "${parts[@]}"
    done <<< "$pieces"
fi

if [ "$status" -ne 0 ]; then
    echo "Произошла ошибка при разбиении."
    exit "$status"
fi
echo "PDF успешно разбит на страницы. Результаты сохранены в каталоге: $output_dir"
exit 0
