/* El lector de códigos de las pruebas en Windows: lee una imagen PNG y escribe cada código que
 * zbar encuentra en ella como "TIPO:datos", un renglón por código, como `zbarimg -q IMAGEN` en
 * Linux (allí la imagen la abre ImageMagick, que no se compila para Windows; aquí, libpng).
 * Sale con 0 si halló alguno, con 4 si no, y con 2 si no pudo leer la imagen.
 *
 *   zbarimg [-q] IMAGEN.png...
 */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zbar.h>

static int leer(zbar_image_scanner_t* lector, const char* ruta) {
    png_image png;
    memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, ruta)) {
        fprintf(stderr, "%s: %s\n", ruta, png.message);
        return -1;
    }
    /* zbar lee la intensidad de cada punto, un byte (Y800). */
    png.format = PNG_FORMAT_GRAY;
    const size_t tamano = PNG_IMAGE_SIZE(png);
    unsigned char* puntos = malloc(tamano);
    if (!puntos || !png_image_finish_read(&png, NULL, puntos, 0, NULL)) {
        fprintf(stderr, "%s: %s\n", ruta, png.message);
        free(puntos);
        png_image_free(&png);
        return -1;
    }
    zbar_image_t* imagen = zbar_image_create();
    zbar_image_set_format(imagen, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(imagen, png.width, png.height);
    zbar_image_set_data(imagen, puntos, tamano, zbar_image_free_data);
    const int hallados = zbar_scan_image(lector, imagen);
    for (const zbar_symbol_t* s = zbar_image_first_symbol(imagen); s; s = zbar_symbol_next(s)) {
        const zbar_symbol_type_t tipo = zbar_symbol_get_type(s);
        printf("%s%s:", zbar_get_symbol_name(tipo), zbar_get_addon_name(tipo));
        fwrite(zbar_symbol_get_data(s), 1, zbar_symbol_get_data_length(s), stdout);
        printf("\n");
    }
    zbar_image_destroy(imagen);
    return hallados < 0 ? -1 : hallados;
}

int main(int argc, char** argv) {
    zbar_image_scanner_t* lector = zbar_image_scanner_create();
    zbar_image_scanner_set_config(lector, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    int total = 0, imagenes = 0;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "-q") == 0 || strcmp(argv[i], "--quiet") == 0) continue;
        ++imagenes;
        const int n = leer(lector, argv[i]);
        if (n < 0) {
            zbar_image_scanner_destroy(lector);
            return 2;
        }
        total += n;
    }
    zbar_image_scanner_destroy(lector);
    fflush(stdout);
    if (imagenes == 0) {
        fprintf(stderr, "uso: zbarimg [-q] IMAGEN.png...\n");
        return 1;
    }
    return total > 0 ? 0 : 4;
}
