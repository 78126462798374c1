#pragma once

#include <QString>
#include <atomic>
#include <sqlite3.h>

namespace nuvra::pruebas {

// Un VFS de SQLite que envuelve al del sistema y deja a la prueba cambiar lo que contesta el
// disco. Mientras vive es el VFS por omisión del proceso: toda conexión que se abra entonces
// (las de Qt también, que usan la misma biblioteca) pasa por él; al destruirse vuelve el de
// antes. Las conexiones abiertas con él deben cerrarse antes.
//
// Cada operación de un archivo llega a un método virtual que por omisión la pasa al VFS de
// abajo; una prueba cambia solo los que le interesan. Los métodos corren en el hilo de la
// conexión que los usa (la de la ventana, la del hilo de la base, la del volcado).
class VfsPrueba {
public:
    struct Archivo {
        sqlite3_file base;
        sqlite3_file* real;
        VfsPrueba* vfs;
        // La ruta tal como la pidió SQLite ("" para un archivo temporal sin nombre).
        const char* ruta;
        // SQLITE_OPEN_MAIN_DB, SQLITE_OPEN_WAL…
        int tipo;
    };

    VfsPrueba();
    virtual ~VfsPrueba();
    VfsPrueba(const VfsPrueba&) = delete;
    VfsPrueba& operator=(const VfsPrueba&) = delete;

    // Cuántas veces se abrió una base y cuántas durmió la espera de ocupado.
    std::atomic<int> abiertasBase{0};
    std::atomic<int> esperas{0};

    sqlite3_vfs* abajo() const { return abajo_; }

    // Lo que hace cada operación; las de abajo, si no se cambian.
    virtual int abrir(Archivo& a, int flags, int* flagsSalida);
    virtual int escribir(Archivo& a, const void* datos, int n, sqlite3_int64 desde);
    virtual int truncar(Archivo& a, sqlite3_int64 tamano);
    virtual int sincronizar(Archivo& a, int flags);
    virtual int bloquear(Archivo& a, int nivel);
    virtual int mapearMemoria(Archivo& a, int region, int tamano, int extender, void volatile** p);
    virtual int borrar(const char* ruta, int sincronizarCarpeta);
    virtual int dormir(int microsegundos);

private:
    sqlite3_vfs vfs_{};
    sqlite3_vfs* abajo_ = nullptr;
    QByteArray nombre_;
};

} // namespace nuvra::pruebas
