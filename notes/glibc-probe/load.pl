require DynaLoader;
for my $f (@ARGV) { my ($p, $s) = split /:/, $f;
  my $h = DynaLoader::dl_load_file($p, 0) or die "$p: " . DynaLoader::dl_error();
  my $a = DynaLoader::dl_find_symbol($h, $s) or die "$p: no $s";
  printf "%s: %s found\n", $p, $s; }
