#include "core/theme/app_theme.h"

#include "core/theme/fuentes.h"

#include <QStyle>
#include <QWidget>

namespace nuvra {

namespace {

QColor argb(quint32 v) {
    return QColor::fromRgba(v);
}

const QColor kBlanco = argb(0xFFFFFFFF);
const QColor kNegro = argb(0xFF000000);

EsquemaColores esquemaClaro() {
    EsquemaColores e;
    e.primary = argb(0xFF0F7488);
    e.onPrimary = kBlanco;
    e.primaryContainer = argb(0xFFD4F1F7);
    e.onPrimaryContainer = argb(0xFF003D4D);
    e.secondary = argb(0xFF0B2D4D);
    e.onSecondary = kBlanco;
    e.secondaryContainer = argb(0xFFDAE4EC);
    e.onSecondaryContainer = argb(0xFF082545);
    e.tertiary = argb(0xFF082545);
    e.onTertiary = kBlanco;
    e.tertiaryContainer = argb(0xFF082545);
    e.error = argb(0xFFCE2121);
    e.onError = kBlanco;
    e.errorContainer = argb(0xFFFEE2E2);
    e.onErrorContainer = argb(0xFF7F1D1D);
    e.surface = kBlanco;
    e.onSurface = argb(0xFF082545);
    e.surfaceContainerLowest = argb(0xFFEDF2F7);
    e.surfaceContainerLow = argb(0xFFE4EBF2);
    e.surfaceContainer = argb(0xFFE4EBF2);
    e.surfaceContainerHigh = argb(0xFFD8E4ED);
    e.surfaceContainerHighest = kBlanco;
    e.onSurfaceVariant = argb(0xFF3D5A6C);
    e.outline = argb(0xFFB8C9D4);
    e.outlineVariant = argb(0xFFD5E0E8);
    e.shadow = argb(0x1A082545);
    e.scrim = argb(0x80082545);
    e.inverseSurface = argb(0xFF1A1F26);
    e.onInverseSurface = argb(0xFFF0F6FA);
    e.inversePrimary = argb(0xFF2EC4E0);
    e.surfaceTint = argb(0xFF0F7488);
    e.oscuro = false;
    return e;
}

EsquemaColores esquemaOscuro() {
    EsquemaColores e;
    e.primary = argb(0xFF2EC4E0);
    e.onPrimary = argb(0xFF001820);
    e.primaryContainer = argb(0xFF0A4A5C);
    e.onPrimaryContainer = argb(0xFFA8E8F5);
    e.secondary = argb(0xFF7DD3EA);
    e.onSecondary = argb(0xFF001820);
    e.secondaryContainer = argb(0xFF1A3340);
    e.onSecondaryContainer = argb(0xFFB8EAF3);
    e.tertiary = argb(0xFF7DD3EA);
    e.onTertiary = argb(0xFF001820);
    e.tertiaryContainer = argb(0xFF0E3B52);
    e.error = argb(0xFFF87474);
    e.onError = argb(0xFF1A0000);
    e.errorContainer = argb(0xFF7F1D1D);
    e.onErrorContainer = argb(0xFFFECACA);
    e.surface = kNegro;
    e.onSurface = argb(0xFFF0F6FA);
    e.surfaceContainerLowest = kNegro;
    e.surfaceContainerLow = argb(0xFF12151A);
    e.surfaceContainer = argb(0xFF12151A);
    e.surfaceContainerHigh = argb(0xFF1A1F26);
    e.surfaceContainerHighest = argb(0xFF242B34);
    e.onSurfaceVariant = argb(0xFFB8C8D4);
    e.outline = argb(0xFF3D4654);
    e.outlineVariant = argb(0xFF2A313C);
    e.shadow = kNegro;
    e.scrim = argb(0xCC000000);
    e.inverseSurface = kBlanco;
    e.onInverseSurface = argb(0xFF082545);
    e.inversePrimary = argb(0xFF0F7488);
    e.surfaceTint = argb(0xFF2EC4E0);
    e.oscuro = true;
    return e;
}

QColor conOpacidad(QColor c, qreal opacidad) {
    c.setAlphaF(opacidad);
    return c;
}

// Elige el valor claro u oscuro según el brillo del esquema.
template <class T> T segun(const EsquemaColores& e, T claro, T oscuro) {
    return e.oscuro ? oscuro : claro;
}

EstiloTexto estilo(qreal tamano, int peso, qreal altoLinea, qreal espaciado, const QColor& color) {
    return EstiloTexto{tamano, peso, altoLinea, espaciado, color};
}

TemaApp* temaActual() {
    static TemaApp tema = AppTheme::light();
    return &tema;
}

} // namespace

QString nombreRolTexto(RolTexto rol) {
    switch (rol) {
    case RolTexto::exhibicionGrande:
        return QStringLiteral("exhibicionGrande");
    case RolTexto::exhibicionMediana:
        return QStringLiteral("exhibicionMediana");
    case RolTexto::exhibicionPequena:
        return QStringLiteral("exhibicionPequena");
    case RolTexto::titularGrande:
        return QStringLiteral("titularGrande");
    case RolTexto::titularMediano:
        return QStringLiteral("titularMediano");
    case RolTexto::titularPequeno:
        return QStringLiteral("titularPequeno");
    case RolTexto::tituloGrande:
        return QStringLiteral("tituloGrande");
    case RolTexto::tituloMediano:
        return QStringLiteral("tituloMediano");
    case RolTexto::tituloPequeno:
        return QStringLiteral("tituloPequeno");
    case RolTexto::cuerpoGrande:
        return QStringLiteral("cuerpoGrande");
    case RolTexto::cuerpoMediano:
        return QStringLiteral("cuerpoMediano");
    case RolTexto::cuerpoPequeno:
        return QStringLiteral("cuerpoPequeno");
    case RolTexto::etiquetaGrande:
        return QStringLiteral("etiquetaGrande");
    case RolTexto::etiquetaMediana:
        return QStringLiteral("etiquetaMediana");
    case RolTexto::etiquetaPequena:
        return QStringLiteral("etiquetaPequena");
    }
    return QStringLiteral("cuerpoMediano");
}

QFont EstiloTexto::fuente() const {
    QFont f(familiaTexto());
    f.setPixelSize(qMax(1, qRound(tamano)));
    f.setWeight(QFont::Weight(peso));
    f.setLetterSpacing(QFont::AbsoluteSpacing, espaciadoLetra);
    return f;
}

const EstiloTexto& EstilosTexto::de(RolTexto rol) const {
    switch (rol) {
    case RolTexto::exhibicionGrande:
        return exhibicionGrande;
    case RolTexto::exhibicionMediana:
        return exhibicionMediana;
    case RolTexto::exhibicionPequena:
        return exhibicionPequena;
    case RolTexto::titularGrande:
        return titularGrande;
    case RolTexto::titularMediano:
        return titularMediano;
    case RolTexto::titularPequeno:
        return titularPequeno;
    case RolTexto::tituloGrande:
        return tituloGrande;
    case RolTexto::tituloMediano:
        return tituloMediano;
    case RolTexto::tituloPequeno:
        return tituloPequeno;
    case RolTexto::cuerpoGrande:
        return cuerpoGrande;
    case RolTexto::cuerpoMediano:
        return cuerpoMediano;
    case RolTexto::cuerpoPequeno:
        return cuerpoPequeno;
    case RolTexto::etiquetaGrande:
        return etiquetaGrande;
    case RolTexto::etiquetaMediana:
        return etiquetaMediana;
    case RolTexto::etiquetaPequena:
        return etiquetaPequena;
    }
    return cuerpoMediano;
}

QFont TemaApp::fuente(RolTexto rol) const {
    return textos.de(rol).fuente();
}

TemaApp AppTheme::light() {
    return construir_(esquemaClaro(), argb(0xFFEDF2F7));
}

TemaApp AppTheme::dark() {
    return construir_(esquemaOscuro(), kNegro);
}

const TemaApp& AppTheme::actual() {
    return *temaActual();
}

void AppTheme::ponerActual(const TemaApp& tema) {
    *temaActual() = tema;
}

TemaApp AppTheme::construir_(const EsquemaColores& e, const QColor& fondoPagina) {
    TemaApp t;
    t.oscuro = e.oscuro;
    t.colores = e;
    t.fondoPagina = fondoPagina;
    t.densidad = Densidad{-0.5, 0};
    t.textos = textoAjustado_(e);

    auto& barra = t.barraApp;
    barra.fondo = segun(e, kBlanco, kNegro);
    barra.frente = segun(e, argb(0xFF082545), argb(0xFFF0F6FA));
    barra.elevacion = 0;
    barra.elevacionDesplazado = segun(e, 0.5, 0.0);
    barra.sombra = segun(e, conOpacidad(kNegro, 0.05), QColor(Qt::transparent));
    barra.tinteSuperficie = false;
    barra.tamanoIconos = 20;
    barra.tituloCentrado = false;
    barra.alto = 44;
    barra.titulo = estilo(16, 700, 1.25, -0.2, barra.frente);

    t.nav = temaNav_(e, segun(e, kBlanco, kNegro));
    t.chips = temaChips_(e);
    t.campos = temaCamposEntrada_(e);
    t.botonLleno = estiloBotonLleno_(e.primary, segun(e, kBlanco, argb(0xFF001820)));
    t.botonContorno = estiloBotonContorno_(e);

    auto& texto = t.botonTexto;
    texto.fondo = Qt::transparent;
    texto.texto = e.primary;
    texto.borde = bordeCampo_(Qt::transparent, 0);
    texto.tamanoMinimo = QSize(64, 40);
    texto.radio = 14;
    texto.etiqueta = estilo(14, 600, 1.43, 0.1, e.primary);

    t.tarjeta = temaTarjeta_(e);

    t.dialogo.fondo = segun(e, kBlanco, argb(0xFF2E3640));
    t.dialogo.tinteSuperficie = false;
    t.dialogo.radio = 20;
    t.dialogo.borde = bordeCampo_(segun(e, argb(0xFFD5E0E8), argb(0xFF3D4654)));

    t.snack.flotante = true;
    t.snack.fondo = segun(e, argb(0xFF082545), argb(0xFF242B34));
    t.snack.texto = segun(e, kBlanco, argb(0xFFF0F6FA));
    t.snack.radio = 12;
    t.snack.borde = segun(e, bordeCampo_(Qt::transparent, 0), bordeCampo_(argb(0xFF3D4654)));

    t.divisor.color = segun(e, argb(0xFFD5E0E8), argb(0xFF2A313C));
    t.divisor.espacio = 1;
    return t;
}

EstilosTexto AppTheme::textoAjustado_(const EsquemaColores& e) {
    // Los estilos de base de la tipografía de tercera generación, con los roles que el
    // programa usa a diario más compactos y con más peso.
    const QColor c = e.onSurface;
    EstilosTexto s;
    s.exhibicionGrande = estilo(57, 400, 1.12, -0.25, c);
    s.exhibicionMediana = estilo(45, 400, 1.16, 0, c);
    s.exhibicionPequena = estilo(36, 400, 1.22, 0, c);
    s.titularGrande = estilo(32, 400, 1.25, 0, c);
    s.titularMediano = estilo(28, 400, 1.29, 0, c);
    s.titularPequeno = estilo(24, 700, 1.2, -0.3, c);
    s.tituloGrande = estilo(20, 700, 1.25, 0, c);
    s.tituloMediano = estilo(16, 600, 1.3, 0.15, c);
    s.tituloPequeno = estilo(14, 500, 1.43, 0.1, c);
    s.cuerpoGrande = estilo(15, 400, 1.35, 0.5, c);
    s.cuerpoMediano = estilo(14, 400, 1.35, 0.25, c);
    s.cuerpoPequeno = estilo(12, 400, 1.3, 0.4, e.onSurfaceVariant);
    s.etiquetaGrande = estilo(14, 600, 1.25, 0.1, c);
    s.etiquetaMediana = estilo(12, 500, 1.33, 0.5, c);
    s.etiquetaPequena = estilo(11, 500, 1.45, 0.5, c);
    return s;
}

TemaTarjeta AppTheme::temaTarjeta_(const EsquemaColores& e) {
    TemaTarjeta t;
    t.fondo = segun(e, kBlanco, argb(0xFF1A1F26));
    t.elevacion = 0;
    t.sombra = segun(e, conOpacidad(kNegro, 0.06), QColor(Qt::transparent));
    t.tinteSuperficie = false;
    t.margen = 0;
    t.radio = 16;
    t.borde = bordeCampo_(segun(e, argb(0xFFD5E0E8), argb(0xFF3D4654)));
    return t;
}

EstiloBoton AppTheme::estiloBotonContorno_(const EsquemaColores& e) {
    EstiloBoton b;
    b.fondo = Qt::transparent;
    b.texto = e.primary;
    b.borde = bordeCampo_(e.outline);
    b.tamanoMinimo = QSize(64, 44);
    b.radio = 14;
    b.etiqueta = estilo(14, 600, 1.43, 0.1, e.primary);
    return b;
}

EstiloBoton AppTheme::estiloBotonLleno_(const QColor& fondo, const QColor& texto) {
    EstiloBoton b;
    b.fondo = fondo;
    b.texto = texto;
    b.borde = bordeCampo_(Qt::transparent, 0);
    b.tamanoMinimo = QSize(64, 44);
    b.elevacion = 0;
    b.radio = 14;
    b.etiqueta = estilo(14, 600, 1.43, 0.1, texto);
    return b;
}

TemaCampos AppTheme::temaCamposEntrada_(const EsquemaColores& e) {
    TemaCampos c;
    c.denso = true;
    c.relleno = true;
    c.colorRelleno = segun(e, argb(0xFFE4EBF2), argb(0xFF12151A));
    c.pista = estilo(14, 400, 1.35, 0, segun(e, argb(0xFF586C79), argb(0xFF8A9BAA)));
    c.radio = 16;
    const QColor borde = segun(e, argb(0xFFD5E0E8), argb(0xFF2A313C));
    c.habilitado = bordeCampo_(borde);
    c.deshabilitado = bordeCampo_(borde);
    c.enfocado = bordeCampo_(e.primary, 1.5);
    c.error = bordeCampo_(e.error);
    c.errorEnfocado = bordeCampo_(e.error, 1.5);
    c.etiquetaFlotante = true;
    return c;
}

Borde AppTheme::bordeCampo_(const QColor& color, qreal ancho) {
    return Borde{color, ancho};
}

TemaChips AppTheme::temaChips_(const EsquemaColores& e) {
    TemaChips c;
    c.fondo = segun(e, argb(0xFFE4EBF2), argb(0xFF242B34));
    c.seleccionado = e.primaryContainer;
    c.deshabilitado = conOpacidad(e.surfaceContainerHighest, 0.3);
    c.marcaVerificacion = false;
    c.radio = 20;
    c.borde = bordeCampo_(segun(e, argb(0xFFD5E0E8), argb(0xFF2A313C)));
    c.etiqueta = estilo(13, 500, 1.3, 0, e.onSurface);
    return c;
}

TemaNav AppTheme::temaNav_(const EsquemaColores& e, const QColor& fondo) {
    TemaNav n;
    n.alto = 64;
    n.fondo = fondo;
    n.elevacion = 0;
    n.indicador = e.primaryContainer;
    n.radioIndicador = 14;
    n.etiquetaSeleccionada = estilo(12, 700, 1.33, 0, e.primary);
    n.etiqueta = estilo(12, 500, 1.33, 0, e.onSurfaceVariant);
    n.tamanoIconos = 24;
    n.iconoSeleccionado = e.primary;
    n.icono = e.onSurfaceVariant;
    return n;
}

void ponerPropiedadEstilo(QWidget* widget, const char* propiedad, const QVariant& valor) {
    if (!widget) return;
    widget->setProperty(propiedad, valor);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace nuvra
