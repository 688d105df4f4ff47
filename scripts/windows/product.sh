# The product's name and version as the program shows them, for the Windows packages: sourced with the checkout as
# the working folder. Sets version (the program index file's Version), publisher (the product file's Company) and
# package (Torvane-VERSION-win64, the name of the zip and of the folder in it).
product_value() {  # product_value KEY FILE: the first KEY=... of an ini file
  sed -n "s/^$1=\(.*\)$/\1/p" "$2" | head -n 1 | tr -d '\r'
}
version=$(product_value Version torvane/torvane.dbi)
publisher=$(product_value Company torvane/torvane.ver)
package="Torvane-$version-win64"
