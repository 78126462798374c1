/*
 * Gives the tests a known starting state and the fixtures they share. prepararProceso fixes the
 * root folder and then calls reiniciarEntorno, which the test main runs again after each class to
 * put in-memory stores in place and empty the files folder. The root path and the secure store
 * live in function-local statics, so the file helpers need prepararProceso to have run first. The
 * remaining helpers build good and bad images, a fake clock, an isolated environment for child
 * processes, and symbolic links.
 */
#include "apoyo/entorno.h"

#include "apoyo/avisos_prueba.h"
#include "apoyo/esperar.h"

#include "config/api_config.h"
#include "core/auth/ganchos_sesion.h"
#include "core/background/api_dio_background_overrides.h"
#include "core/diagnostics/bitacora_consola.h"
#include "core/ids/identidad_dispositivo.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/network/interceptor_sesion.h"
#include "core/tareas_pendientes/shell_nav_segura.h"
#include "core/update/app_update_service.h"
#include "core/update/origen_actualizacion.h"
#include "marco/errores_globales.h"
#include "marco/http/peticiones_en_curso.h"
#include "marco/plataforma/almacen_seguro.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "marco/registro_ganchos.h"
#include "marco/sesion_usuario.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"

#include <QBuffer>
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QCoreApplication>
#include <QTest>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <string>
#ifndef NOMINMAX
#define NOMINMAX
#endif
// Winsock antes que windows.h: otras fuentes del apoyo, que entran en el mismo lote, lo piden así.
#include <winsock2.h>
#include <windows.h>
// Sin el modo de desarrollador, Windows pide de todos modos ser administrador.
#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2
#endif
#endif

namespace nuvra::pruebas {

namespace {
// Empty until prepararProceso fills it. With an empty root, carpetaArchivos() would be "/archivos"
// at the top of the disk, and reiniciarEntorno deletes that folder recursively.
QString& raizProceso() {
    static QString r;
    return r;
}
std::shared_ptr<AlmacenSeguroMemoria>& almacenSeguroProceso() {
    static std::shared_ptr<AlmacenSeguroMemoria> a;
    return a;
}
} // namespace

void prepararProceso(const QString& raiz) {
    raizProceso() = raiz;
    CarpetasApp::ponerRaiz(raiz);
    // Una petición que termina después de desmontar el registro reanudaría la corrutina
    // de un servicio ya destruido: se deja terminar antes (con un tope, por si alguna se
    // quedó colgada a propósito).
    ponerAntesDeLimpiarRegistro([] {
        // These 5 seconds are fixed; lentitudPruebas() does not stretch them.
        QDeadlineTimer tope(5000);
        // Replies arrive through the event loop, so the wait has to turn it rather than sleep. The
        // 10 ms cap lets the deadline be checked again between turns.
        while (peticionesHttpEnCurso() > 0 && !tope.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    });
    // Goes last because it needs the root to rebuild the files folder.
    reiniciarEntorno();
}

std::shared_ptr<AlmacenPreferenciasMemoria> reiniciarEntorno() {
    olvidarBusquedasAlAparecer();
    // Emptied before the stores and the clock are replaced, so whatever is torn down here still
    // finds the ones it was working with.
    Registro::instancia().limpiar();
    auto almacen = std::make_shared<AlmacenPreferenciasMemoria>();
    // The same object is installed and returned, so what a test seeds through the result is what
    // the program reads.
    AlmacenPreferencias::reemplazar(almacen);
    BitacoraConsola::reemplazar(std::make_shared<BitacoraConsolaMemoria>());
    // Ninguna prueba toca el llavero del equipo.
    almacenSeguroProceso() = std::make_shared<AlmacenSeguroMemoria>();
    AlmacenSeguro::reemplazar(almacenSeguroProceso());
    AlmacenSeguro::ponerAvisoSoloMemoria({});
    // Los enchufes de la sesión y del cliente HTTP que llenan otros módulos.
    GanchosSesion::limpiar();
    EnlacesArticulos::limpiar();
    ShellNavSegura::ponerEnlaceShell(std::nullopt);
    ponerProveedorEmpresaActiva({});
    ponerFabricaInterceptorOffline({});
    ApiDioBackgroundOverrides::limpiar();
    // Drops any clock left by instalarRelojFalso and goes back to the system one.
    Reloj::reemplazar(nullptr);
    ponerManejadorErrorUi({});
    ponerManejadorErrorPlataforma({});
    ApiConfig::fijar(QStringLiteral("http://127.0.0.1:9"));
    // El servidor falso de actualización escucha en la propia máquina y sin https.
    OrigenActualizacion::permitirLoopbackHttpEnPruebas(true);
    // Ni el programa entero de las pruebas de pantallas sale a buscar actualizaciones.
    AppUpdateService::permitirCicloAutomatico(false);
    IdentidadDispositivo::olvidar();
    // Sin sesión abierta ni avisos que esperan a su usuario.
    SesionUsuario::reiniciar();
    // Deleted and created again because carpetaSinEscritura opens its file directly inside and
    // does not create the folder.
    QDir(carpetaArchivos()).removeRecursively();
    QDir().mkpath(carpetaArchivos());
    return almacen;
}

// With the 30000 ms default and a sanitizer build (4) run with NUVRA_LENTITUD_PRUEBAS=3, this
// gives 30000 * 12 = 360000 ms.
int plazoQtryMs() {
    return kPlazoHastaQueMs * lentitudPruebas();
}

// Each reset makes another store, so a pointer kept from before reiniciarEntorno no longer points
// to the installed one.
std::shared_ptr<AlmacenSeguroMemoria> almacenSeguro() {
    return almacenSeguroProceso();
}

QString carpetaArchivos() {
    return raizProceso() + QStringLiteral("/archivos");
}

QString carpetaSinEscritura() {
    const QString ruta = carpetaArchivos() + QStringLiteral("/no_es_carpeta");
    QFile archivo(ruta);
    // Stops the whole program, since a test of write failures would mean nothing without this
    // obstacle. Calling it twice in one test is fine: the file is just truncated.
    if (!archivo.open(QIODevice::WriteOnly)) qFatal("no se pudo crear %s", qPrintable(ruta));
    return ruta;
}

QByteArray bytesImagenPrueba(const char* formato, QSize tam) {
    QImage img(tam, QImage::Format_RGB32);
    img.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return bytes;
}

namespace {

// Most significant byte first, as PNG stores its integers: 20000 is 0x4E20 and comes out as 00 00
// 4E 20.
void ponerEntero32(QByteArray& b, quint32 v) {
    for (int corrimiento : {24, 16, 8, 0})
        b.append(char((v >> corrimiento) & 0xFF));
}

quint32 crc32Png(const QByteArray& datos) {
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : datos) {
        // The cast matters where char is signed: 0x89 would otherwise widen to 0xFFFFFF89 and
        // spoil the upper bits of the sum.
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// The length counts only the data, while the checksum covers type and data. A 13-byte IHDR
// therefore takes 4 + 4 + 13 + 4 = 25 bytes, and an empty IEND takes 12. The type must have
// exactly four letters.
void bloquePng(QByteArray& png, const char* tipo, const QByteArray& datos) {
    ponerEntero32(png, quint32(datos.size()));
    const QByteArray conTipo = QByteArray(tipo, 4) + datos;
    png += conTipo;
    ponerEntero32(png, crc32Png(conTipo));
}

} // namespace

QByteArray pngEnormePrueba() {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray cabecera;
    ponerEntero32(cabecera, 20000);
    ponerEntero32(cabecera, 20000);
    // The explicit length keeps the zero bytes, where a C string would end. With the two 4-byte
    // sizes it completes the 13 bytes of an IHDR.
    cabecera += QByteArray("\x08\x02\x00\x00\x00", 5);
    bloquePng(png, "IHDR", cabecera);
    // qCompress puts a 4-byte length before the zlib stream; PNG wants the stream alone, so those
    // bytes are skipped.
    bloquePng(png, "IDAT", qCompress(QByteArray(64, '\0')).mid(4));
    bloquePng(png, "IEND", {});
    return png;
}

// Call it from a "_data" function. Each notice quotes its file name, so the two must change
// together.
void filasImagenesQueNoSirven() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("aviso");
    const QByteArray jpeg = bytesImagenPrueba("JPEG", QSize(40, 30));
    QTest::newRow("PDF renombrado") << QStringLiteral("falso.png") << QByteArray("%PDF-1.4\n1 0 obj\n<<>>\nendobj\n%%EOF\n")
                                    << QStringLiteral(u"«falso.png» no es una imagen que se pueda abrir.");
    QTest::newRow("vacío") << QStringLiteral("vacio.jpg") << QByteArray() << QStringLiteral(u"«vacio.jpg» está vacío.");
    // Two thirds keep the start of the JPEG, so it is still recognised as one, but not its end.
    QTest::newRow("JPEG cortado") << QStringLiteral("cortada.jpg") << jpeg.left(jpeg.size() * 2 / 3)
                                  << QStringLiteral(u"«cortada.jpg» está incompleta: el archivo se cortó.");
    QTest::newRow("PNG de 20,000 × 20,000") << QStringLiteral("enorme.png") << pngEnormePrueba()
                                            << QStringLiteral(u"«enorme.png» es demasiado grande para abrirse.");
}

QString escribirImagenPrueba(const QString& nombre, const char* formato, qint64 largo) {
    const QString ruta = carpetaArchivos() + QLatin1Char('/') + nombre;
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QByteArray bytes = bytesImagenPrueba(formato);
    // Only lengthens: a 100-byte image with largo 150 gets 50 zeros, and with largo 0 stays whole.
    if (largo > bytes.size()) bytes.append(QByteArray(largo - bytes.size(), '\0'));
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return ruta;
}

// Test and program share this clock, so advancing the result moves the program's time. It stays
// installed until the next replacement or reiniciarEntorno.
std::shared_ptr<RelojFalso> instalarRelojFalso(QDateTime inicio) {
    auto r = std::make_shared<RelojFalso>(std::move(inicio));
    Reloj::reemplazar(r);
    return r;
}

QProcessEnvironment entornoProgramaAislado(const QString& casa) {
    // Starts from the real environment so the child keeps things like PATH; only what would tie it
    // to the machine is changed.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    entorno.remove(QStringLiteral("NUVRA_MEDIR_ARRANQUE"));
    for (const char* carpeta :
         {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        // The variable's name is also the folder's: with casa "/x", HOME becomes "/x/HOME".
        const QString ruta = QDir(casa).filePath(QString::fromLatin1(carpeta));
        QDir().mkpath(ruta);
        // La carpeta de ejecución solo vale si es privada del usuario.
        QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        entorno.insert(QString::fromLatin1(carpeta), ruta);
    }
    entorno.insert(QStringLiteral("NUVRA_API_URL"), QStringLiteral("http://127.0.0.1:9"));
    // This one is https because the permission for plain http that reiniciarEntorno grants is a
    // call in this process and does not travel in the environment.
    entorno.insert(QStringLiteral("NUVRA_UPDATE_URL"), QStringLiteral("https://127.0.0.1:9/version.json"));
    return entorno;
}

// Relative to the test program's own folder, so the working directory does not matter.
QString rutaLanzador() {
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../launcher/nuvra.exe");
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../launcher/nuvra");
#endif
}

bool crearEnlaceSimbolico(const QString& destino, const QString& enlace) {
#ifdef Q_OS_WIN
    DWORD opciones = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    // Windows fixes the kind of link when creating it. A target that does not exist yet gets a
    // file link.
    if (QFileInfo(destino).isDir()) opciones |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    const std::wstring nombre = QDir::toNativeSeparators(enlace).toStdWString();
    const std::wstring apunta = QDir::toNativeSeparators(destino).toStdWString();
    if (!::CreateSymbolicLinkW(nombre.c_str(), apunta.c_str(), opciones)) return false;
    // wine lo crea como un enlace de Linux, que a Windows le muestra como el archivo al que
    // apunta: para el programa no es un enlace y el caso no se puede armar.
    if (QFileInfo(enlace).isSymLink()) return true;
    // Undoes the attempt before reporting false; directories and files need different calls to be
    // removed.
    QFileInfo(destino).isDir() ? QDir().rmdir(enlace) : QFile::remove(enlace);
    return false;
#else
    return QFile::link(destino, enlace);
#endif
}

bool enWine() {
#ifdef Q_OS_WIN
    // wine deja en su ntdll una función que Windows no tiene.
    static const bool enWine = [] {
        // ntdll is already loaded in any Windows process, and this call adds no reference, so
        // there is nothing to release.
        const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
        return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
    }();
    return enWine;
#else
    return false;
#endif
}

// Returns without waiting for the tool to start or finish; that is up to the caller. Outside
// Windows the bare name is looked up in PATH.
void iniciarHerramienta(QProcess& proceso, const QString& programa, const QStringList& argumentos) {
#ifdef Q_OS_WIN
    proceso.start(QCoreApplication::applicationDirPath() + u'/' + programa + QStringLiteral(".exe"),
                  argumentos);
#else
    proceso.start(programa, argumentos);
#endif
}

} // namespace nuvra::pruebas
