#pragma once

#include "marco/plataforma/impresion_sistema_plataforma.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>
#include <utility>

class QDialog;
class QWidget;

namespace nuvra {

// Un PDF ya leído que se dibuja página por página. `dibujar` no toca nada de QObject: se
// puede llamar desde el grupo de hilos mientras el documento vive en el de la interfaz.
class DocumentoPdfDibujable {
public:
    virtual ~DocumentoPdfDibujable() = default;
    virtual int paginas() const = 0;
    virtual QSizeF tamanoPuntos(int pagina) const = 0;
    // Nula si el motor no pudo dibujarla. Con transparencia donde la página no tiene nada.
    virtual QImage dibujar(int pagina, QSize px) const = 0;
    // Los renglones [desde, desde + renglones) de la página dibujada a `px`, como los de la
    // página entera: una página muy larga se dibuja por franjas.
    virtual QImage dibujarRenglones(int pagina, QSize px, int desde, int renglones) const = 0;
};

// Una hoja de una impresora del sistema, lista para pintar páginas.
class HojaImpresoraSistema {
public:
    virtual ~HojaImpresoraSistema() = default;
    // El papel y los márgenes que de verdad usará el controlador.
    virtual FormatoPaginaImpresion formato() const = 0;
    virtual double resolucion() const = 0;
    virtual bool comenzar() = 0;
    virtual bool nuevaPagina() = 0;
    // La imagen (una página, o una franja de una) en `destino`, en pixeles de la impresora
    // desde la esquina del papel.
    virtual void dibujar(const QImage& imagen, const QRectF& destino) = 0;
    // true cuando la impresora aceptó el trabajo.
    virtual bool terminar() = 0;
};

// Lo que usa QtPdf, Qt PrintSupport y QuaZip vive en un módulo aparte, que se carga la
// primera vez que se dibuja un PDF, se imprime en el sistema o se arma un ZIP: el programa
// arranca sin cargar esas bibliotecas (y las que ellas traen).
struct ModuloSalida {
    // Nada si los bytes no son un PDF que se pueda leer.
    std::unique_ptr<DocumentoPdfDibujable> (*abrirPdf)(const QByteArray& bytes);
    // Un ZIP en memoria con las entradas en ese orden, nombres en UTF-8, comprimidas
    // (deflate). Vacío si no se pudo armar.
    QByteArray (*empaquetarZip)(const QList<std::pair<QString, QByteArray>>& entradas);
    QList<ImpresoraSistema> (*impresoras)();
    // La hoja de la impresora `url` (vacía: la del diálogo de impresión); nada si esa
    // impresora ya no existe.
    std::unique_ptr<HojaImpresoraSistema> (*nuevaHoja)(const QString& url, const QString& trabajo,
                                                       const FormatoPaginaImpresion& formato,
                                                       bool usarPapelDelDriver);
    // El diálogo de impresión de una hoja sin impresora; quien lo pide lo abre y lo borra.
    QDialog* (*crearDialogoImpresion)(HojaImpresoraSistema& hoja, QWidget* padre);
};

// El módulo, cargado una sola vez. Si no se puede cargar, falla con std::runtime_error y
// un texto que lo dice.
const ModuloSalida& moduloSalida();

// Dónde está el módulo: junto al archivo que lleva este código (la biblioteca compartida) o,
// si el código va dentro del programa, en la carpeta donde se compiló el módulo, relativa a
// la del programa. Si no está en ninguna, la primera.
QString rutaModuloSalida(const QString& carpetaCodigo, const QString& carpetaPrograma);

} // namespace nuvra

// El punto de entrada del módulo.
extern "C" {
using FuncionModuloSalida = const nuvra::ModuloSalida* (*)();
}
