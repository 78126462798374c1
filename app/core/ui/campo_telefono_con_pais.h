#pragma once

#include "core/validators/telefono_internacional.h"

#include <QFont>
#include <QProperty>
#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;

namespace nuvra {

class AppTextfieldRedondeado;

// El texto de un país en un desplegable: la bandera y el código («🇲🇽 MX») cuando `fuente`
// dibuja sus dos letras regionales; si no, solo el código («MX»), en lugar de dos cajas vacías.
QString textoPaisDesplegable(const QString& codigo, const QFont& fuente);
// Las pruebas dicen si una fuente tiene un carácter; con nullptr se vuelve a preguntar a la fuente.
void ponerPruebaGlifoPais(std::function<bool(const QFont&, char32_t)> prueba);

// Teléfono con selector de país: el desplegable «🇲🇽 MX» / «🇺🇸 US» (o «MX» / «US» si la fuente
// no tiene las banderas) y, a su lado, el número
// de 10 cifras con el prefijo del país en la etiqueta («Teléfono (+52)»).
//
// El campo no guarda el país ni convierte el número: el formulario conserva el país (lo
// recibe por `alElegirPais` y lo devuelve con setPais) y, al guardar o cargar, convierte
// con TelefonoInternacional.
class CampoTelefonoConPais : public QWidget {
    Q_OBJECT
public:
    using AccionPais = std::function<void(PaisTelefonoCliente)>;

    // `botonInicio`, opcional, se muestra como botón de icono al principio del número
    // (los formularios ponen ahí WhatsApp). La acción sigue siendo de quien la crea.
    CampoTelefonoConPais(PaisTelefonoCliente pais, AccionPais alElegirPais, const QString& etiqueta,
                         const QString& pista, QAction* botonInicio = nullptr, QWidget* parent = nullptr);

    PaisTelefonoCliente pais() const { return pais_; }
    // El país que muestra el campo: la etiqueta del número y el desplegable lo siguen.
    void setPais(PaisTelefonoCliente pais);

    // El texto del número vive aquí; solo admite cifras, hasta 10.
    QLineEdit* campoNumero() const { return numero_; }
    AppTextfieldRedondeado* campo() const { return campo_; }
    QComboBox* selectorPais() const { return selector_; }

private:
    void mostrarPais();

    PaisTelefonoCliente pais_;
    AccionPais alElegirPais_;
    QString etiqueta_;
    QString pista_;
    QComboBox* selector_ = nullptr;
    AppTextfieldRedondeado* campo_ = nullptr;
    QLineEdit* numero_ = nullptr;
};

// La misma pieza, siguiendo un país observable: cada cambio del valor se refleja en el
// campo sin perder el número escrito.
class CampoTelefonoConPaisObx : public CampoTelefonoConPais {
    Q_OBJECT
public:
    CampoTelefonoConPaisObx(QProperty<PaisTelefonoCliente>& pais, AccionPais alElegirPais,
                            const QString& etiqueta, const QString& pista, QAction* botonInicio = nullptr,
                            QWidget* parent = nullptr);
};

} // namespace nuvra
