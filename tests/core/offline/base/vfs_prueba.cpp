/*
 * Stands between SQLite and the VFS that was the default before it, so that a test can change what
 * the disk answers. The free functions are the C callbacks SQLite calls: they find the object
 * through pAppData, or through the pointer that abrirArchivo leaves in the open file, and then
 * either call a virtual method or go straight to the VFS below. The constructor fills the table
 * and registers it as default; the destructor takes it out and puts the earlier one back.
 * Connections opened in between hold pointers into this object, so they have to be closed before
 * it goes.
 */
#include "vfs_prueba.h"

#include <QByteArray>
#include <cstring>

namespace nuvra::pruebas {

namespace vfs_prueba_detalle {

using Archivo = VfsPrueba::Archivo;

// The cast holds because base is the first member of Archivo: the address SQLite passes as
// sqlite3_file is also the address of the whole Archivo.
Archivo& de(sqlite3_file* f) {
    return *reinterpret_cast<Archivo*>(f);
}
VfsPrueba& vfsDe(sqlite3_vfs* v) {
    return *static_cast<VfsPrueba*>(v->pAppData);
}
const sqlite3_io_methods& real(sqlite3_file* f) {
    return *de(f).real->pMethods;
}

int cerrar(sqlite3_file* f) {
    return real(f).xClose(de(f).real);
}
int leer(sqlite3_file* f, void* datos, int n, sqlite3_int64 desde) {
    return real(f).xRead(de(f).real, datos, n, desde);
}
int escribir(sqlite3_file* f, const void* datos, int n, sqlite3_int64 desde) {
    return de(f).vfs->escribir(de(f), datos, n, desde);
}
int truncar(sqlite3_file* f, sqlite3_int64 tamano) {
    return de(f).vfs->truncar(de(f), tamano);
}
int sincronizar(sqlite3_file* f, int flags) {
    return de(f).vfs->sincronizar(de(f), flags);
}
int tamano(sqlite3_file* f, sqlite3_int64* t) {
    return real(f).xFileSize(de(f).real, t);
}
int bloquear(sqlite3_file* f, int nivel) {
    return de(f).vfs->bloquear(de(f), nivel);
}
int soltar(sqlite3_file* f, int nivel) {
    return real(f).xUnlock(de(f).real, nivel);
}
int reservado(sqlite3_file* f, int* r) {
    return real(f).xCheckReservedLock(de(f).real, r);
}
int control(sqlite3_file* f, int op, void* arg) {
    return real(f).xFileControl(de(f).real, op, arg);
}
int sector(sqlite3_file* f) {
    return real(f).xSectorSize(de(f).real);
}
int caracteristicas(sqlite3_file* f) {
    return real(f).xDeviceCharacteristics(de(f).real);
}
// Mapping the shared memory of the WAL index can be changed by a test; its locks, barrier and
// unmapping go directly to the file below.
int mapear(sqlite3_file* f, int region, int t, int extender, void volatile** p) {
    return de(f).vfs->mapearMemoria(de(f), region, t, extender, p);
}
int candadoMemoria(sqlite3_file* f, int desde, int n, int flags) {
    return real(f).xShmLock(de(f).real, desde, n, flags);
}
void barrera(sqlite3_file* f) {
    real(f).xShmBarrier(de(f).real);
}
int desmapear(sqlite3_file* f, int borrar) {
    return real(f).xShmUnmap(de(f).real, borrar);
}
int traer(sqlite3_file* f, sqlite3_int64 desde, int n, void** p) {
    return real(f).xFetch(de(f).real, desde, n, p);
}
int soltarTraido(sqlite3_file* f, sqlite3_int64 desde, void* p) {
    return real(f).xUnfetch(de(f).real, desde, p);
}

// The order is that of the fields of sqlite3_io_methods. xSync, xLock and xUnlock share one
// signature, so swapping their entries would still compile. The leading 3 tells SQLite that the
// shared memory and xFetch/xUnfetch entries exist.
const sqlite3_io_methods kMetodos = {
    3,         cerrar,    leer,         escribir, truncar,         sincronizar, tamano,         bloquear,
    soltar,    reservado, control,      sector,   caracteristicas, mapear,      candadoMemoria, barrera,
    desmapear, traer,     soltarTraido,
};

// Opens the file below inside the block SQLite reserved, and then lets the test have the last word
// through abrir.
int abrirArchivo(sqlite3_vfs* v, const char* ruta, sqlite3_file* f, int flags, int* salida) {
    VfsPrueba& vfs = vfsDe(v);
    Archivo& a = de(f);
    // Leaves base.pMethods null, which tells SQLite there is nothing to close if the open below
    // fails.
    std::memset(&a, 0, sizeof(Archivo));
    // The file below lives right behind Archivo in the same block; the constructor asks for that
    // room in szOsFile.
    a.real = reinterpret_cast<sqlite3_file*>(&a + 1);
    a.vfs = &vfs;
    // flags also carries mode bits such as SQLITE_OPEN_READWRITE and SQLITE_OPEN_CREATE. With them
    // masked out, READWRITE | CREATE | MAIN_DB becomes plain MAIN_DB and tipo can be compared with
    // ==.
    a.tipo = flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TRANSIENT_DB |
                      SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_SUBJOURNAL |
                      SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL);
    // SQLite deja la ruta de una base o su diario viva mientras el archivo está abierto.
    a.ruta = ruta ? ruta : "";
    const int rc = vfs.abajo()->xOpen(vfs.abajo(), ruta, a.real, flags, salida);
    if (rc != SQLITE_OK) return rc;
    // Solo con la de abajo abierta: si no, SQLite no llama a xClose.
    a.base.pMethods = &kMetodos;
    // kMetodos promises version 3, and its functions call the entries below without checking them.
    // An older table is refused here: the file below is closed first and pMethods goes back to
    // null, so SQLite does not close it again.
    if (a.real->pMethods->iVersion < 3) {
        a.real->pMethods->xClose(a.real);
        a.base.pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    if (a.tipo == SQLITE_OPEN_MAIN_DB) ++vfs.abiertasBase;
    // The count has already gone up and pMethods is set, so an override that returns an error
    // still leaves a file SQLite can close through cerrar.
    return vfs.abrir(a, flags, salida);
}

int borrarArchivo(sqlite3_vfs* v, const char* ruta, int sincronizarCarpeta) {
    return vfsDe(v).borrar(ruta, sincronizarCarpeta);
}
int acceso(sqlite3_vfs* v, const char* ruta, int flags, int* r) {
    return vfsDe(v).abajo()->xAccess(vfsDe(v).abajo(), ruta, flags, r);
}
int rutaCompleta(sqlite3_vfs* v, const char* ruta, int n, char* salida) {
    return vfsDe(v).abajo()->xFullPathname(vfsDe(v).abajo(), ruta, n, salida);
}
void* abrirBiblioteca(sqlite3_vfs* v, const char* ruta) {
    return vfsDe(v).abajo()->xDlOpen(vfsDe(v).abajo(), ruta);
}
void errorBiblioteca(sqlite3_vfs* v, int n, char* salida) {
    vfsDe(v).abajo()->xDlError(vfsDe(v).abajo(), n, salida);
}
void (*simbolo(sqlite3_vfs* v, void* b, const char* s))(void) {
    return vfsDe(v).abajo()->xDlSym(vfsDe(v).abajo(), b, s);
}
void cerrarBiblioteca(sqlite3_vfs* v, void* b) {
    vfsDe(v).abajo()->xDlClose(vfsDe(v).abajo(), b);
}
int azar(sqlite3_vfs* v, int n, char* salida) {
    return vfsDe(v).abajo()->xRandomness(vfsDe(v).abajo(), n, salida);
}
int dormir(sqlite3_vfs* v, int micro) {
    return vfsDe(v).dormir(micro);
}
int hora(sqlite3_vfs* v, double* t) {
    return vfsDe(v).abajo()->xCurrentTime(vfsDe(v).abajo(), t);
}
int ultimoError(sqlite3_vfs* v, int n, char* salida) {
    return vfsDe(v).abajo()->xGetLastError(vfsDe(v).abajo(), n, salida);
}
int hora64(sqlite3_vfs* v, sqlite3_int64* t) {
    return vfsDe(v).abajo()->xCurrentTimeInt64(vfsDe(v).abajo(), t);
}
int ponerLlamada(sqlite3_vfs* v, const char* n, sqlite3_syscall_ptr p) {
    return vfsDe(v).abajo()->xSetSystemCall(vfsDe(v).abajo(), n, p);
}
sqlite3_syscall_ptr llamada(sqlite3_vfs* v, const char* n) {
    return vfsDe(v).abajo()->xGetSystemCall(vfsDe(v).abajo(), n);
}
const char* siguienteLlamada(sqlite3_vfs* v, const char* n) {
    return vfsDe(v).abajo()->xNextSystemCall(vfsDe(v).abajo(), n);
}

} // namespace vfs_prueba_detalle

using namespace vfs_prueba_detalle;

// Wraps whatever is the default at this moment, which may be another VfsPrueba if one is alive.
VfsPrueba::VfsPrueba()
    : abajo_(sqlite3_vfs_find(nullptr)) {
    // SQLite looks a VFS up by name, so each instance gets its own number; the atomic keeps them
    // distinct across threads.
    static std::atomic<int> contador{0};
    nombre_ = "nuvra_prueba_" + QByteArray::number(++contador);
    vfs_.iVersion = 3;
    // Room for both files in one block: if Archivo took 40 bytes and the file below 120, SQLite
    // would reserve 160.
    vfs_.szOsFile = static_cast<int>(sizeof(Archivo)) + abajo_->szOsFile;
    vfs_.mxPathname = abajo_->mxPathname;
    // SQLite keeps this pointer, so nombre_ must not change while the VFS is registered.
    vfs_.zName = nombre_.constData();
    vfs_.pAppData = this;
    vfs_.xOpen = abrirArchivo;
    vfs_.xDelete = borrarArchivo;
    vfs_.xAccess = acceso;
    vfs_.xFullPathname = rutaCompleta;
    vfs_.xDlOpen = abrirBiblioteca;
    vfs_.xDlError = errorBiblioteca;
    vfs_.xDlSym = simbolo;
    vfs_.xDlClose = cerrarBiblioteca;
    vfs_.xRandomness = azar;
    // Qualified because inside the constructor the bare name would find the member
    // VfsPrueba::dormir.
    vfs_.xSleep = vfs_prueba_detalle::dormir;
    vfs_.xCurrentTime = hora;
    vfs_.xGetLastError = ultimoError;
    vfs_.xCurrentTimeInt64 = hora64;
    vfs_.xSetSystemCall = ponerLlamada;
    vfs_.xGetSystemCall = llamada;
    vfs_.xNextSystemCall = siguienteLlamada;
    sqlite3_vfs_register(&vfs_, 1);
}

VfsPrueba::~VfsPrueba() {
    sqlite3_vfs_unregister(&vfs_);
    // sqlite3_vfs_unregister deja por omisión el primero de la lista, que puede no ser el de antes.
    sqlite3_vfs_register(abajo_, 1);
}

// Runs with the file below already open, so accepting is all the default has to do; an override
// returns another code to make the open fail.
int VfsPrueba::abrir(Archivo&, int, int*) {
    return SQLITE_OK;
}
int VfsPrueba::escribir(Archivo& a, const void* datos, int n, sqlite3_int64 desde) {
    return a.real->pMethods->xWrite(a.real, datos, n, desde);
}
int VfsPrueba::truncar(Archivo& a, sqlite3_int64 t) {
    return a.real->pMethods->xTruncate(a.real, t);
}
int VfsPrueba::sincronizar(Archivo& a, int flags) {
    return a.real->pMethods->xSync(a.real, flags);
}
int VfsPrueba::bloquear(Archivo& a, int nivel) {
    return a.real->pMethods->xLock(a.real, nivel);
}
int VfsPrueba::mapearMemoria(Archivo& a, int region, int t, int extender, void volatile** p) {
    return a.real->pMethods->xShmMap(a.real, region, t, extender, p);
}
// Works by path, without an Archivo, since SQLite deletes journals and WAL files that it need not
// have open.
int VfsPrueba::borrar(const char* ruta, int sincronizarCarpeta) {
    return abajo_->xDelete(abajo_, ruta, sincronizarCarpeta);
}
// The count is kept here, so an override that does not call this one leaves esperas still.
int VfsPrueba::dormir(int micro) {
    ++esperas;
    return abajo_->xSleep(abajo_, micro);
}

} // namespace nuvra::pruebas
