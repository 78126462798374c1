#pragma once

#include "core/theme/esquema_colores.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QSize>
#include <QString>
#include <QVariant>

class QWidget;

namespace nuvra {

// Los dos temas del programa (claro y oscuro) y lo que los pinta en los widgets.
//
// El aplicador (AplicadorTema) pone en la aplicación el estilo Fusion, la paleta del tema
// y UNA hoja de estilo generada de sus colores y medidas, así que un cambio de tema
// redibuja en vivo todas las ventanas abiertas. Las pantallas no fijan colores ni radios:
// eligen el aspecto con propiedades dinámicas que la hoja reconoce.
//
// Propiedades que reconoce la hoja de estilo (se ponen con setProperty antes de mostrar
// el widget; si cambian después, usar ponerPropiedadEstilo() para que se vuelva a pulir):
//
//   QPushButton  tipo="lleno"      botón lleno: fondo primario, texto sobre primario.
//                tipo="contorno"   botón con borde (también el aspecto de un QPushButton
//                                  sin `tipo`).
//                tipo="texto"      botón de solo texto en color primario.
//                tipo="chip"       chip; con setCheckable(true) el estado marcado usa el
//                                  contenedor primario. Sin marca de verificación.
//   QFrame       tarjeta="true"    tarjeta: superficie de tarjeta, borde de 1 y radio 16.
//                barraApp="true"   barra superior (alto 44, iconos de QToolButton a 20 px).
//                                  Con desplazado="true" muestra la línea de elevación
//                                  cuando el contenido pasa por debajo (solo en claro).
//                                  Los QLabel dentro usan el color de la barra; el título
//                                  lleva además tituloBarra="true".
//                barraNav="true"   barra de navegación inferior (alto 64). Sus botones son
//                                  QToolButton checkable con itemNav="true".
//                dialogo="true"    panel de diálogo: radio 20 y borde de 1.
//                snack="true"      aviso flotante: radio 12; sus QLabel y QPushButton
//                                  toman los colores del aviso.
//                divisor="true"    línea divisoria horizontal de 1 px
//                                  (divisor="vertical" para la vertical).
//   QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit,
//   QTimeEdit, QDateTimeEdit
//                error="true"      borde de error (1 px; 2 px con el foco).
//   QLabel       estiloTexto="<rol>"  tamaño, peso y color del estilo de texto con ese
//                                  nombre de RolTexto (p. ej. "tituloGrande",
//                                  "cuerpoPequeno").
//
// Los campos enfocados llevan un borde de 2 px: la hoja de estilo de Qt solo dibuja
// anchos enteros, así que el 1.5 del diseño se redondea (el relleno interior se ajusta
// para que el texto no salte al recibir el foco).
//
// QWidget simples no pintan fondo de hoja de estilo: barras y tarjetas deben ser QFrame
// (o un QWidget con Qt::WA_StyledBackground).
//
// Botones, chips, títulos de barra y etiquetas con estiloTexto toman tamaño y peso de la
// hoja, así que setFont no los cambia; el resto usa la fuente de la aplicación (Roboto
// 14 px) y fuente(RolTexto) para lo que se pinte a mano.
//
// Los iconos de iconoMaterial() llevan su color dentro; quien los crea los rehace al
// recibir AplicadorTema::temaCambiado().

// Roles de texto del tema.
enum class RolTexto {
    exhibicionGrande,
    exhibicionMediana,
    exhibicionPequena,
    titularGrande,
    titularMediano,
    titularPequeno,
    tituloGrande,
    tituloMediano,
    tituloPequeno,
    cuerpoGrande,
    cuerpoMediano,
    cuerpoPequeno,
    etiquetaGrande,
    etiquetaMediana,
    etiquetaPequena,
};

// Nombre del rol tal como se escribe en la propiedad `estiloTexto` ("tituloGrande").
QString nombreRolTexto(RolTexto rol);

// Tamaño en píxeles lógicos, peso (100-900), alto de línea como múltiplo del tamaño y
// espaciado de letras en píxeles.
struct EstiloTexto {
    qreal tamano = 14;
    int peso = 400;
    qreal altoLinea = 1.0;
    qreal espaciadoLetra = 0;
    QColor color;

    QFont fuente() const;
};

struct EstilosTexto {
    EstiloTexto exhibicionGrande;
    EstiloTexto exhibicionMediana;
    EstiloTexto exhibicionPequena;
    EstiloTexto titularGrande;
    EstiloTexto titularMediano;
    EstiloTexto titularPequeno;
    EstiloTexto tituloGrande;
    EstiloTexto tituloMediano;
    EstiloTexto tituloPequeno;
    EstiloTexto cuerpoGrande;
    EstiloTexto cuerpoMediano;
    EstiloTexto cuerpoPequeno;
    EstiloTexto etiquetaGrande;
    EstiloTexto etiquetaMediana;
    EstiloTexto etiquetaPequena;

    const EstiloTexto& de(RolTexto rol) const;
};

struct Borde {
    QColor color;
    qreal ancho = 1;
};

// Ajuste de densidad: cada unidad son 4 px de menos (o de más) en los altos y anchos
// mínimos de los controles.
struct Densidad {
    qreal vertical = 0;
    qreal horizontal = 0;
};

struct TemaBarraApp {
    QColor fondo;
    QColor frente;
    qreal elevacion = 0;
    // Elevación y color de sombra cuando el contenido pasa por debajo.
    qreal elevacionDesplazado = 0;
    QColor sombra;
    bool tinteSuperficie = false;
    int tamanoIconos = 20;
    bool tituloCentrado = false;
    int alto = 44;
    EstiloTexto titulo;
};

struct TemaNav {
    int alto = 64;
    QColor fondo;
    qreal elevacion = 0;
    QColor indicador;
    int radioIndicador = 14;
    EstiloTexto etiquetaSeleccionada;
    EstiloTexto etiqueta;
    int tamanoIconos = 24;
    QColor iconoSeleccionado;
    QColor icono;
};

struct TemaChips {
    QColor fondo;
    QColor seleccionado;
    QColor deshabilitado;
    bool marcaVerificacion = false;
    int radio = 20;
    Borde borde;
    EstiloTexto etiqueta;
};

struct TemaCampos {
    bool denso = true;
    bool relleno = true;
    QColor colorRelleno;
    EstiloTexto pista;
    int radio = 16;
    Borde habilitado;
    Borde deshabilitado;
    Borde enfocado;
    Borde error;
    Borde errorEnfocado;
    bool etiquetaFlotante = true;
};

struct EstiloBoton {
    QColor fondo; // transparente en los botones de contorno y de texto
    QColor texto;
    Borde borde; // ancho 0: sin borde
    QSize tamanoMinimo{64, 44};
    qreal elevacion = 0;
    int radio = 14;
    EstiloTexto etiqueta;
};

struct TemaTarjeta {
    QColor fondo;
    qreal elevacion = 0;
    QColor sombra;
    bool tinteSuperficie = false;
    int margen = 0;
    int radio = 16;
    Borde borde;
};

struct TemaDialogo {
    QColor fondo;
    bool tinteSuperficie = false;
    int radio = 20;
    Borde borde;
};

struct TemaSnack {
    bool flotante = true;
    QColor fondo;
    QColor texto;
    int radio = 12;
    Borde borde; // ancho 0 en claro
};

struct TemaDivisor {
    QColor color;
    int espacio = 1;
};

// Un tema completo. No guarda estado: se construye con AppTheme::light()/dark().
struct TemaApp {
    bool oscuro = false;
    EsquemaColores colores;
    QColor fondoPagina;
    Densidad densidad;

    TemaBarraApp barraApp;
    TemaNav nav;
    TemaChips chips;
    TemaCampos campos;
    EstiloBoton botonLleno;
    EstiloBoton botonContorno;
    EstiloBoton botonTexto;
    TemaTarjeta tarjeta;
    TemaDialogo dialogo;
    TemaSnack snack;
    TemaDivisor divisor;
    EstilosTexto textos;

    QPalette paleta() const;
    QString hojaEstilo() const;
    QFont fuente(RolTexto rol) const;
};

class AplicadorTema;

class AppTheme {
public:
    static TemaApp light();
    static TemaApp dark();

    // El tema en vigor: claro hasta que el aplicador ponga otro. La referencia sigue
    // siendo válida tras un cambio de tema (mismo objeto, nuevos valores).
    static const TemaApp& actual();

private:
    friend class AplicadorTema;
    static void ponerActual(const TemaApp& tema);

    static TemaApp construir_(const EsquemaColores& esquema, const QColor& fondoPagina);
    static EstilosTexto textoAjustado_(const EsquemaColores& esquema);
    static TemaTarjeta temaTarjeta_(const EsquemaColores& esquema);
    static EstiloBoton estiloBotonContorno_(const EsquemaColores& esquema);
    static EstiloBoton estiloBotonLleno_(const QColor& fondo, const QColor& texto);
    static TemaCampos temaCamposEntrada_(const EsquemaColores& esquema);
    static Borde bordeCampo_(const QColor& color, qreal ancho = 1);
    static TemaChips temaChips_(const EsquemaColores& esquema);
    static TemaNav temaNav_(const EsquemaColores& esquema, const QColor& fondo);
};

// Pone una propiedad de estilo y vuelve a pulir el widget para que la hoja de estilo la
// tome en cuenta (Qt solo evalúa las propiedades al pulir).
void ponerPropiedadEstilo(QWidget* widget, const char* propiedad, const QVariant& valor);

} // namespace nuvra
