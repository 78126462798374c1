#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QMargins>
#include <QString>

class QLabel;

namespace nuvra {

// Los niveles de la clasificación de artículos, en su orden.
enum class NivelJerarquiaEtiquetas {
    departamento,
    categoria,
    subCategoria,
    globales,
    grupo,
    subGrupo,
    etiqueta
};

// "NivelJerarquiaEtiquetas.grupo".
QString textoNivelJerarquia(NivelJerarquiaEtiquetas nivel);

// Cómo se dibuja cada nivel en el editor de etiquetas y en los selectores de los
// formularios: su color, su palabra, su icono, su insignia, sus títulos y sus leyendas, igual
// en todas partes. Un nodo oculto va en gris.
class JerarquiaEtiquetasEstilo {
public:
    JerarquiaEtiquetasEstilo() = delete;

    // El gris de los nodos ocultos.
    static QColor grisOculto();
    static QColor colorNivel(NivelJerarquiaEtiquetas nivel);
    static QColor colorIcono(NivelJerarquiaEtiquetas nivel, bool oculto = false);
    static QString palabraNivel(NivelJerarquiaEtiquetas nivel);
    // El nombre del icono de Material del nivel.
    static QString iconoNivel(NivelJerarquiaEtiquetas nivel);

    // La insignia de píldora del nivel (la palabra del nivel si no se da texto).
    static QLabel* badgeNivel(NivelJerarquiaEtiquetas nivel, bool oculto = false, const QString& texto = {},
                              QWidget* padre = nullptr);

    // "(1 grupo)", "(0 etiquetas)".
    static QString leyendaNivel(qint64 n, const QString& plural, const QString& singular);
    static QString leyendaGlobalesEtiquetas(qint64 n);
    static QString leyendaGrupo(qint64 etiquetas, bool oculto, qint64 orden, bool varias);
    static QString leyendaSubGrupo(qint64 etiquetas, bool oculto, qint64 orden);
    static QString leyendaCategoria(qint64 grupos, bool oculta = false);
    static QString leyendaSubCategoria(qint64 grupos, bool oculta = false) {
        return leyendaCategoria(grupos, oculta);
    }
    static QString leyendaGlobales(qint64 grupos);
    static QString leyendaDepartamentoRaiz(qint64 grupos);

    // Un estilo de texto: letra y color.
    struct EstiloTexto {
        QFont fuente;
        QColor color;
    };
    static EstiloTexto tituloDepartamento(bool oculto = false);
    static EstiloTexto tituloCategoria(bool oculto = false);
    static EstiloTexto tituloSubCategoria(bool oculto = false);
    static EstiloTexto tituloGrupo(bool oculto = false);
    static EstiloTexto tituloSubGrupo(bool oculto = false);
    static EstiloTexto tituloEtiqueta(bool oculto = false);
    static EstiloTexto
    tituloGlobales(NivelJerarquiaEtiquetas nivelContenido = NivelJerarquiaEtiquetas::globales,
                   bool oculto = false);
    static EstiloTexto subtituloNivel();

    // El bloque de título de un nodo: el título (a lo más dos líneas, con "…") y debajo la
    // insignia del nivel y, si hay, el texto secundario en una línea.
    static QWidget* filaTituloUnaLinea(const QString& secundario, const EstiloTexto& estiloSecundario,
                                       const EstiloTexto& estiloTitulo, NivelJerarquiaEtiquetas nivel,
                                       const QString& titulo, bool oculto = false,
                                       const QString& textoBadge = {}, QWidget* padre = nullptr);

    // La decoración de la tarjeta de un nivel: relleno y borde del color del nivel a su
    // opacidad (sin borde en las etiquetas) y el radio de sus esquinas.
    struct Decoracion {
        QColor relleno;
        QColor borde; // transparente: sin borde
        int radio = 4;
    };
    static Decoracion decoracion(NivelJerarquiaEtiquetas nivel);
    // Los márgenes de la tarjeta de cada nivel, que sangran el árbol.
    static QMargins margenesTarjeta(NivelJerarquiaEtiquetas nivel);
};

// La tarjeta que enmarca cada nodo del árbol: sus márgenes por nivel, la decoración del
// nivel y una franja de 3 px de su color a la izquierda, con el nodo a la derecha.
class TarjetaJerarquiaEtiquetas : public QFrame {
    Q_OBJECT
public:
    TarjetaJerarquiaEtiquetas(NivelJerarquiaEtiquetas nivel, QWidget* contenido, QMargins margenInterior = {},
                              QWidget* padre = nullptr);

    NivelJerarquiaEtiquetas nivel() const { return nivel_; }
    QWidget* contenido() const { return contenido_; }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    NivelJerarquiaEtiquetas nivel_;
    QWidget* contenido_;
};

} // namespace nuvra
