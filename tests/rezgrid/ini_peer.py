# Peer of the settings-file tests, reading and writing INI files with
# Python's configparser (CP932, no interpolation).
#   dump FILE SECTION          prints the section's key=value pairs in file order
#   write FILE SECTION K=V...  writes a new file holding the pairs as given
# Keys keep the case they are given in.
import configparser
import sys


def parser():
    p = configparser.ConfigParser(interpolation=None, strict=False)
    p.optionxform = str
    return p


def main(args):
    command, name, section = args[0], args[1], args[2]
    p = parser()
    if command == 'dump':
        with open(name, encoding='cp932', newline='') as f:
            p.read_file(f)
        for key, value in p.items(section):
            print(f'{key}={value}')
    elif command == 'write':
        p[section] = {}
        for pair in args[3:]:
            key, value = pair.split('=', 1)
            p[section][key] = value
        with open(name, 'w', encoding='cp932', newline='\r\n') as f:
            p.write(f, space_around_delimiters=False)
    else:
        sys.exit(f'unknown command {command}')


main(sys.argv[1:])
