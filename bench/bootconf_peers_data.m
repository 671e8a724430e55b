function bootconf_peers_data(n, file)
% The benchmark's log-normal sample of n values, from a fixed state of
% Octave's generator, written with 17 digits so that every tool reads the
% same doubles.
randn('state', 12345);
x = exp(randn(n, 1));
fid = fopen(file, 'w');
fprintf(fid, '%.17g\n', x);
fclose(fid);
end
