# bash completion for ecc200. Made by ecc200_docs from the tool's table of options;
# do not edit, rebuild it: ecc200_docs completion > tools/ecc200/ecc200.bash
_ecc200()
{
    local cur="${COMP_WORDS[COMP_CWORD]}"
    local prev="${COMP_WORDS[COMP_CWORD-1]}"
    case "$prev" in
        -s|--size)
            COMPREPLY=($(compgen -W "auto 8x18 8x32 8x48 8x64 8x80 8x96 8x120 8x144 10x10 12x12 12x26 12x36 12x64 12x88 14x14 16x16 16x36 16x48 16x64 18x18 20x20 20x36 20x44 20x64 22x22 22x48 24x24 24x48 24x64 26x26 26x40 26x48 26x64 32x32 36x36 40x40 44x44 48x48 52x52 64x64 72x72 80x80 88x88 96x96 104x104 120x120 132x132 144x144" -- "$cur"))
            return ;;
        --shape)
            COMPREPLY=($(compgen -W "square rect any dmre" -- "$cur"))
            return ;;
        -m|--mode)
            COMPREPLY=($(compgen -W "auto iso ascii c40 text x12 edifact base256" -- "$cur"))
            return ;;
        -b|--barcode)
            COMPREPLY=($(compgen -W "71 DATAMATRIX" -- "$cur"))
            return ;;
        --eci)
            COMPREPLY=($(compgen -W "3 4 26 899" -- "$cur"))
            return ;;
        --macro)
            COMPREPLY=($(compgen -W "05 06 auto off" -- "$cur"))
            return ;;
        --sequence)
            COMPREPLY=($(compgen -W "auto 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16" -- "$cur"))
            return ;;
        -f|--format)
            COMPREPLY=($(compgen -W "png svg eps pbm txt bmp gif tif pcx emf" -- "$cur"))
            return ;;
        --filetype)
            COMPREPLY=($(compgen -W "png svg eps pbm txt bmp gif tif pcx emf" -- "$cur"))
            return ;;
        --dpi)
            COMPREPLY=($(compgen -W "72 150 300 600" -- "$cur"))
            return ;;
        --margin)
            COMPREPLY=($(compgen -W "0 1 2 4" -- "$cur"))
            return ;;
        -w|--whitesp)
            COMPREPLY=($(compgen -W "0 1 2 4" -- "$cur"))
            return ;;
        --vwhitesp)
            COMPREPLY=($(compgen -W "0 1 2 4" -- "$cur"))
            return ;;
        --border)
            COMPREPLY=($(compgen -W "1 2 4" -- "$cur"))
            return ;;
        --rotate)
            COMPREPLY=($(compgen -W "0 90 180 270" -- "$cur"))
            return ;;
        --dotsize)
            COMPREPLY=($(compgen -W "0.8" -- "$cur"))
            return ;;
        --fg)
            COMPREPLY=($(compgen -W "black white red green blue yellow cyan magenta gray silver maroon olive lime teal navy purple orange" -- "$cur"))
            return ;;
        --bg)
            COMPREPLY=($(compgen -W "transparent black white red green blue yellow cyan magenta gray silver maroon olive lime teal navy purple orange" -- "$cur"))
            return ;;
        --color)
            COMPREPLY=($(compgen -W "auto always never" -- "$cur"))
            return ;;
        --colour)
            COMPREPLY=($(compgen -W "auto always never" -- "$cur"))
            return ;;
        -i|--input|-o|--output|--batch)
            compopt -o filenames 2> /dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        -d|--data|--vers|--file-id|--seg1|--seg2|--seg3|--seg4|--seg5|--seg6|--seg7|--seg8|--seg9|--structapp|--scale|--scalexdimdp|-j|--jobs)
            return ;;
    esac
    if [[ "$cur" == -* ]]; then
        COMPREPLY=($(compgen -W "-d --data -i --input --esc --chomp --binary --text --allow-empty -s --size --shape --square --vers --dmre -m --mode --fast -b --barcode --gs1 --gs1-nocheck --gs1nocheck --gs1parens --gssep --dmiso144 --eci --reader-init --init --macro --sequence --file-id --seg1 --seg2 --seg3 --seg4 --seg5 --seg6 --seg7 --seg8 --seg9 --structapp -o --output -f --format --filetype --direct --scale --scalexdimdp --dpi --margin -w --whitesp --vwhitesp --quietzones --noquietzones --box --bind --border --rotate --dotty --dotsize --fg --bg --nobackground --cmyk --invert -r --reverse --color --colour --sync -v --verbose --dump --batch -j --jobs --mirror --sizes -e --ecinos --werror -h --help -V --version --" -- "$cur"))
        return
    fi
    compopt -o filenames 2> /dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _ecc200 ecc200
