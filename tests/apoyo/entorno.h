#pragma once

#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/almacen_seguro.h"
#include "marco/reloj.h"

#include <QByteArray>
#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

namespace nuvra::pruebas {

// Prepara el proceso de prueba: carpetas bajo una raíz temporal y nada del equipo.
void prepararProceso(const QString& raiz);

// Deja el proceso como nuevo entre pruebas: registro vacío, preferencias y almacén
// seguro en memoria limpios, reloj del sistema, carpeta de archivos vaciada, ganchos
// globales y de sesión quitados y la identidad del equipo olvidada.
// Devuelve el almacén de preferencias nuevo para que la prueba lo siembre o lo lea.
std::shared_ptr<AlmacenPreferenciasMemoria> reiniciarEntorno();

// El almacén seguro en memoria del proceso (el que pone reiniciarEntorno).
std::shared_ptr<AlmacenSeguroMemoria> almacenSeguro();

// Una carpeta vacía y privada de la prueba en curso (se vacía en cada reinicio).
QString carpetaArchivos();

// Una ruta de carpeta donde nada puede crearse ni escribirse, tampoco siendo root: es un
// archivo común dentro de carpetaArchivos().
QString carpetaSinEscritura();

// Una imagen de verdad, chica, codificada en `formato` ("PNG", "JPEG"…).
QByteArray bytesImagenPrueba(const char* formato = "PNG", QSize tam = QSize(8, 8));
// Un PNG que dice medir 20,000 × 20,000 (1.6 GB abierto) en unos cuantos bytes: su cabecera
// es válida y sus datos, pocos; el lector de imágenes lo rechaza antes de leerlos.
QByteArray pngEnormePrueba();
// Las filas (nombre, bytes, aviso) de los archivos que dicen ser imágenes y no sirven, para
// pasarlas por cada selector: un PDF renombrado, uno vacío, un JPEG cortado y un PNG de
// 20,000 × 20,000; el aviso es el texto que deja cada uno.
void filasImagenesQueNoSirven();
// La escribe en carpetaArchivos() con `nombre` (también bajo subcarpetas, que se crean) y
// devuelve la ruta. Con `largo` mayor que el de la imagen, la completa con ceros tras su
// final, como los datos que algunas cámaras dejan al final del archivo.
QString escribirImagenPrueba(const QString& nombre, const char* formato = "PNG", qint64 largo = 0);

// Para correr el programa mismo en otro proceso: sin pantalla, con sus carpetas de datos,
// configuración, caché y ejecución bajo `casa` (así no ve otro Nuvra abierto en la máquina),
// y el servidor y el manifiesto de actualización en un puerto cerrado de la propia máquina.
QProcessEnvironment entornoProgramaAislado(const QString& casa);

// Arranca una herramienta del sistema que lee lo que escribe una prueba (pdftotext, pdffonts,
// pdfinfo, pdftoppm, zbarimg...). En Windows, la que está junto al programa de prueba: wine
// arranca un programa de Linux sin tubos ni manera de esperarlo.
void iniciarHerramienta(QProcess& proceso, const QString& programa, const QStringList& argumentos);

// El programa compilado (el lanzador), junto a las pruebas.
QString rutaLanzador();

// Reloj que solo avanza cuando la prueba lo pide.
class RelojFalso : public Reloj {
public:
    explicit RelojFalso(QDateTime inicio = QDateTime(QDate(2026, 12, 15), QTime(10, 0)))
        : ahora_(std::move(inicio)) {}
    QDateTime ahora() const override { return ahora_; }
    void fijar(const QDateTime& t) { ahora_ = t; }
    void avanzarMs(qint64 ms) { ahora_ = ahora_.addMSecs(ms); }

private:
    QDateTime ahora_;
};

// Instala un reloj falso en el proceso y lo devuelve.
std::shared_ptr<RelojFalso> instalarRelojFalso(QDateTime inicio = QDateTime(QDate(2026, 12, 15),
                                                                            QTime(10, 0)));

} // namespace nuvra::pruebas

namespace nuvra::pruebas {

// Crea en `enlace` un enlace simbólico a `destino` (que puede no existir). En Linux siempre se
// puede; en Windows solo con permisos de administrador o el modo de desarrollador (QFile::link
// hace ahí un acceso directo .lnk, que es un archivo más): ahí se intenta y da false si el
// sistema no lo deja o si no lo muestra como enlace (wine).
bool crearEnlaceSimbolico(const QString& destino, const QString& enlace);

// Si el programa de prueba corre en wine (un programa de Windows en Linux).
bool enWine();

} // namespace nuvra::pruebas

// Arma el enlace simbólico de una prueba: si no se puede, la prueba falla en Linux y se salta
// en Windows (donde hacen falta permisos que el equipo puede no dar), diciendo por qué.
#ifdef Q_OS_WIN
#define NUVRA_MOTIVO_SIN_ENLACE                                                                              \
    "Windows no dejó crear el enlace simbólico (pide permisos de administrador o el modo de desarrollador) " \
    "o no lo muestra como enlace"
#define NUVRA_ENLAZAR_O_SALTAR(destino, enlace)                                                              \
    do {                                                                                                    \
        if (!::nuvra::pruebas::crearEnlaceSimbolico(destino, enlace)) QSKIP(NUVRA_MOTIVO_SIN_ENLACE);       \
    } while (false)
#else
#define NUVRA_ENLAZAR_O_SALTAR(destino, enlace) QVERIFY(::nuvra::pruebas::crearEnlaceSimbolico(destino, enlace))
#endif
