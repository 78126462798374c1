#pragma once

#include "core/theme/app_theme.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

class QPainter;

// La celda del monto de todas las cintas (la del cliente, la de ahorros y la de deudas):
// una columna de signo y el número a la derecha en letra de ancho fijo, con los puntos
// decimales uno bajo otro como en la tira de una sumadora, aunque el monto no tenga
// decimales.
namespace nuvra {

struct PartesMontoCinta {
    // El signo, un espacio y el número: «+ 1,234.50», «- 200».
    QString texto;
    // El número no lleva punto: se dibuja el relleno, invisible, después del texto.
    bool faltanDecimales = false;
    QString relleno = QStringLiteral(".00");
};

// El signo sale del monto sin redondear («-» solo bajo 0: -0.004 da «- 0»); el número es
// el texto de dinero sin "$", con los decimales omitidos cuando ambos son cero.
PartesMontoCinta partesMontoCinta(double monto);

struct OpcionesMontoCinta {
    // Una raya delgada bajo el monto.
    bool subrayar = false;
    // Una raya gruesa sobre el monto.
    bool lineaSuperior = false;
    // Color de las rayas; sin él, el del estilo y si no el del contenido del tema.
    std::optional<QColor> color{};
};

// La letra de ancho fijo del programa con el tamaño y el peso del estilo.
QFont fuenteMontoCinta(const EstiloTexto& estilo);

// Lo que mide la celda de un monto para mostrarlo entero: al menos `MontoCintaAlineado::ancho`
// y, si la línea (con su relleno invisible) no cabe, lo que mida la línea.
int anchoCeldaMontoCinta(const PartesMontoCinta& partes, const EstiloTexto& estilo);

// Pinta la celda del monto en `celda`: las rayas a todo el ancho y la línea pegada al borde
// derecho. La usan el widget y los delegados de las listas de cinta.
void pintarMontoCinta(QPainter& p, const QRectF& celda, const PartesMontoCinta& partes,
                      const EstiloTexto& estilo, const OpcionesMontoCinta& opciones);

class MontoCintaAlineado : public QWidget {
    Q_OBJECT
public:
    static constexpr int ancho = 96;
    static constexpr qreal grosorSubrayado = 0.7;
    static constexpr qreal grosorLineaSuperior = 1.4;

    // Del estilo solo se cambia la familia de letra: tamaño, peso y color quedan.
    MontoCintaAlineado(double monto, const EstiloTexto& estilo, OpcionesMontoCinta opciones = {},
                       QWidget* parent = nullptr);

    double monto() const { return monto_; }
    void setMonto(double monto);
    PartesMontoCinta partes() const { return partes_; }

    // La letra de ancho fijo del programa con el tamaño y el peso del estilo.
    QFont fuenteTexto() const;
    QColor colorTexto() const;
    QColor colorReglas() const;
    // Dónde va la línea: el texto visible y el relleno, pegados al borde derecho. La celda
    // crece hasta la línea más ancha: un monto grande se ve entero.
    QRectF rectLinea() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double monto_;
    EstiloTexto estilo_;
    OpcionesMontoCinta opciones_;
    PartesMontoCinta partes_;
};

} // namespace nuvra
