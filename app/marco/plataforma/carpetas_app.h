#pragma once

#include <QString>

namespace nuvra {

// Las carpetas donde el programa guarda lo suyo. Todas se crean al pedirlas.
class CarpetasApp {
public:
    // Datos del usuario: preferencias, base local, registros.
    static QString datos();
    // Archivos de soporte que se pueden regenerar (caché de imágenes).
    static QString soporte();
    // Configuración de la instalación, junto a las preferencias de usuario.
    static QString configuracion();
    // Temporales privados del usuario (permisos 0700).
    static QString temporal();
    // Carpeta del programa (donde está el ejecutable).
    static QString programa();
    // Descargas del usuario (los archivos que el usuario se lleva: CSV de reportes); sin
    // ella, sus documentos.
    static QString descargas();

    // Coloca todas las carpetas bajo una raíz propia; lo usan las pruebas.
    static void ponerRaiz(const QString& raiz);
};

} // namespace nuvra
