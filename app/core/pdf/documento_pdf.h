#pragma once

#include "core/pdf/bloque_pdf.h"

#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QPdfWriter;

namespace nuvra {

// Lo que reciben el encabezado y el pie de una página: su número (desde 1) y cuántas tiene
// el documento.
struct ContextoPaginaPdf {
    int pagina = 1;
    int paginas = 1;
};

using ConstructorPaginaPdf = std::function<BloquePdf(const ContextoPaginaPdf&)>;

// Una sección: formato de página, márgenes y un cuerpo que corre por las páginas que haga
// falta. Un bloque del cuerpo que no cabe en lo que queda de la página pasa entero a la
// siguiente. Con `altoIlimitado` la sección es una sola página tan alta como su contenido
// (los rollos de ticket).
struct SeccionPdf {
    // Ancho y alto de la página en puntos (el alto no cuenta con `altoIlimitado`).
    QSizeF formato{612, 792};
    QMarginsF margenes{36, 36, 36, 36};
    bool altoIlimitado = false;
    // Van dentro de los márgenes, arriba y abajo del cuerpo; un bloque vacío no ocupa lugar.
    ConstructorPaginaPdf encabezado;
    ConstructorPaginaPdf pie;
    // Una capa encima de todo, medida sobre la página entera (marcas de agua, sellos).
    ConstructorPaginaPdf primerPlano;
    QList<BloquePdf> cuerpo;
    // Lo que va arriba del cuerpo en una página que continúa la sección, dado el índice en
    // `cuerpo` del primer bloque que cae en ella (el renglón de títulos de una tabla que
    // sigue). Un bloque vacío no ocupa lugar.
    std::function<BloquePdf(qsizetype primerBloque)> continuacion;
};

// Un PDF abierto al que se le van sumando páginas de uno o más documentos, cada página con
// su propio formato. El título va en las propiedades del archivo y el autor en sus metadatos
// XMP. El pintor trabaja en puntos; el escritor, a alta resolución.
class EscritorPdf {
public:
    explicit EscritorPdf(const QString& titulo = {}, const QString& autor = {});
    ~EscritorPdf();
    EscritorPdf(const EscritorPdf&) = delete;
    EscritorPdf& operator=(const EscritorPdf&) = delete;

    // Empieza una página nueva de ese tamaño y devuelve el pintor, en puntos.
    QPainter& nuevaPagina(QSizeF tamanoPuntos);
    QPdfWriter& writer();
    int paginas() const { return paginas_; }
    // Cierra el archivo y devuelve sus bytes (un PDF sin páginas tiene una en blanco).
    QByteArray terminar();

    static constexpr int resolucion = 7200;

private:
    struct Datos;
    std::unique_ptr<Datos> d_;
    int paginas_ = 0;
};

// Un documento hecho de secciones. "Página n de m" pide saber cuántas páginas hay antes de
// pintar la primera: primero se acomoda todo y después se pinta.
class DocumentoPdf {
public:
    explicit DocumentoPdf(TemaPdf tema = {});

    void agregarSeccion(SeccionPdf seccion);
    const TemaPdf& tema() const { return tema_; }

    // Las páginas que ocuparía (acomoda todo sin pintar).
    int contarPaginas() const;
    // Suma sus páginas al final del PDF de quien llama; los números de página cuentan las de
    // este documento.
    void anexarPaginas(EscritorPdf& escritor) const;
    // El PDF con solo este documento.
    QByteArray generar(const QString& titulo = {}, const QString& autor = {}) const;

private:
    struct PaginaAcomodada;
    QList<PaginaAcomodada> acomodar(const ContextoPdf& ctx) const;

    TemaPdf tema_;
    QList<SeccionPdf> secciones_;
};

} // namespace nuvra
