; The DOS stand-in simulator: the smallest DOS program that shows what a
; simulator run in DOSBox saw and leaves what the player would save. Each
; run, in the current folder (the simulator's):
;   - appends its command tail and CR LF to SAWARGS.TXT,
;   - appends the first 94 bytes of RACE.CFG to SAWCFG.BIN,
;   - appends CARS\KALDORA.LST (the car set) to SAWLST.BIN,
;   - takes the first line of DOSPLAN.TXT, writes the rest back, and copies
;     each pair of files that line names ("FROM TO FROM TO ..."): the files
;     the native stand-in made for the session beforehand.
; Built as STANDIN.COM, and with -DEXE as STANDIN.EXE: the same image
; behind a 32-byte MZ header whose CS:IP and SS:SP start it as a .COM.
; nasm -f bin [-DEXE] -o OUT standin.asm
cpu 8086

%ifdef EXE
section hdr start=0
        db 'MZ'
        dw image_size % 512             ; bytes in the last page
        dw (image_size + 511) / 512     ; pages
        dw 0                            ; relocations
        dw 2                            ; header paragraphs
        dw 1000h                        ; paragraphs needed beyond the image
        dw 0FFFFh                       ; paragraphs wanted
        dw 0FFF0h                       ; SS, relative: the PSP's segment
        dw 0FFFEh                       ; SP
        dw 0                            ; checksum
        dw 100h                         ; IP
        dw 0FFF0h                       ; CS, relative: the PSP's segment
        dw 1Ch                          ; relocation table
        dw 0                            ; overlay
        times 32 - ($ - $$) db 0
section .text follows=hdr vstart=100h
%else
        org 100h
section .text
%endif

BUF_SIZE equ 4096
PLAN_SIZE equ 2048
CFG_SIZE equ 94

start:
        ; The command tail: its length at 80h, its characters from 81h.
        mov dx, n_sawargs
        call open_append
        jc .cfg
        mov cl, [80h]
        xor ch, ch
        mov dx, 81h
        mov ah, 40h
        int 21h
        mov dx, crlf
        mov cx, 2
        mov ah, 40h
        int 21h
        mov ah, 3Eh
        int 21h
.cfg:
        mov dx, n_racecfg
        mov cx, CFG_SIZE
        mov di, n_sawcfg
        call append_copy
        mov dx, n_carset
        mov cx, BUF_SIZE
        mov di, n_sawlst
        call append_copy
        call play
        mov ax, 4C00h
        int 21h

; Appends up to CX bytes of the file named at DX to the file named at DI.
append_copy:
        push cx
        mov ax, 3D00h
        int 21h
        pop cx
        jc .done
        mov bx, ax
        mov dx, buf
        mov ah, 3Fh
        int 21h
        mov si, ax
        jnc .read
        xor si, si
.read:
        mov ah, 3Eh
        int 21h
        mov dx, di
        call open_append
        jc .done
        mov cx, si
        mov dx, buf
        mov ah, 40h
        int 21h
        mov ah, 3Eh
        int 21h
.done:
        ret

; Opens the file named at DX for writing at its end, creating it when it
; is not there: BX is its handle; CF set when neither works.
open_append:
        mov ax, 3D01h
        int 21h
        jnc .opened
        mov ah, 3Ch
        xor cx, cx
        int 21h
        jc .failed
.opened:
        mov bx, ax
        mov ax, 4202h
        xor cx, cx
        xor dx, dx
        int 21h
        clc
.failed:
        ret

; The plan's first line: its pairs of files copied, the rest written back.
play:
        mov dx, n_plan
        mov ax, 3D00h
        int 21h
        jc .none
        mov bx, ax
        mov cx, PLAN_SIZE - 1
        mov dx, plan
        mov ah, 3Fh
        int 21h
        jnc .got
        xor ax, ax
.got:
        mov [plan_end], ax
        add word [plan_end], plan
        mov ah, 3Eh
        int 21h
        ; The first line's end.
        mov di, plan
.find:
        cmp di, [plan_end]
        jae .eol
        mov al, [di]
        cmp al, 13
        je .eol
        cmp al, 10
        je .eol
        inc di
        jmp .find
.eol:
        mov bx, di
.skip:
        cmp bx, [plan_end]
        jae .rest
        mov al, [bx]
        cmp al, 13
        je .skip1
        cmp al, 10
        jne .rest
.skip1:
        inc bx
        jmp .skip
.rest:
        ; The rest of the plan written back (the file made anew).
        push bx
        mov dx, n_plan
        mov ah, 3Ch
        xor cx, cx
        int 21h
        pop dx
        jc .line
        mov bx, ax
        mov cx, [plan_end]
        sub cx, dx
        mov ah, 40h
        int 21h
        mov ah, 3Eh
        int 21h
.line:
        mov byte [di], 0
        mov si, plan
.pair:
        call next_name
        jc .none
        mov [from], dx
        call next_name
        jc .none
        mov di, dx
        mov dx, [from]
        push si
        call copy_file
        pop si
        jmp .pair
.none:
        ret

; The next name of the line at SI: DX its start, SI past it, the blank
; after it made a zero; CF set at the line's end.
next_name:
.blank:
        mov al, [si]
        cmp al, ' '
        je .next
        cmp al, 9
        jne .start
.next:
        inc si
        jmp .blank
.start:
        or al, al
        jz .end
        mov dx, si
.word:
        mov al, [si]
        or al, al
        jz .done
        cmp al, ' '
        je .cut
        cmp al, 9
        je .cut
        inc si
        jmp .word
.cut:
        mov byte [si], 0
        inc si
.done:
        clc
        ret
.end:
        stc
        ret

; Copies the file named at DX to the file named at DI (made anew).
copy_file:
        mov ax, 3D00h
        int 21h
        jc .done
        mov [src], ax
        mov dx, di
        mov ah, 3Ch
        xor cx, cx
        int 21h
        jc .close
        mov [dst], ax
.loop:
        mov bx, [src]
        mov cx, BUF_SIZE
        mov dx, buf
        mov ah, 3Fh
        int 21h
        jc .closeboth
        or ax, ax
        jz .closeboth
        mov cx, ax
        mov bx, [dst]
        mov dx, buf
        mov ah, 40h
        int 21h
        jmp .loop
.closeboth:
        mov bx, [dst]
        mov ah, 3Eh
        int 21h
.close:
        mov bx, [src]
        mov ah, 3Eh
        int 21h
.done:
        ret

n_sawargs db 'SAWARGS.TXT', 0
n_racecfg db 'RACE.CFG', 0
n_sawcfg  db 'SAWCFG.BIN', 0
n_carset  db 'CARS\KALDORA.LST', 0
n_sawlst  db 'SAWLST.BIN', 0
n_plan    db 'DOSPLAN.TXT', 0
crlf      db 13, 10
image_end:
image_size equ image_end - start + 32

section .bss
from     resw 1
src      resw 1
dst      resw 1
plan_end resw 1
plan     resb PLAN_SIZE
buf      resb BUF_SIZE
