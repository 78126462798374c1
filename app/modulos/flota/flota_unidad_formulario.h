#pragma once

#include "core/ui/app_modal_pantalla_completa.h"
#include "marco/json/json.h"
#include "modulos/flota/flota_controller.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QPushButton;

namespace nuvra {

class AppTextfieldRedondeado;
class VistaFotoUnidad;

// Los valores con que abre el formulario de una unidad (sin registro, los de una nueva).
struct ValoresFormularioUnidad {
    QString nombre;
    QString marca;
    QString modelo;
    QString placas;
    QString niv;
    QString numeroMotor;
    QString color;
    QString anio;
    QString notas;
    QString consumo = QStringLiteral("8.5");
    QString odometro = QStringLiteral("0");
    QString tipoCarroceria = QStringLiteral("HATCH");
    QString condicion = QStringLiteral("BUENO");
    QString fotoUrl;
    std::optional<qint64> idUnidad;

    static ValoresFormularioUnidad desde(const std::optional<Json>& unidad);
};

// Los tipos de vehículo y las condiciones, en el orden de sus desplegables.
const QStringList& tiposCarroceriaUnidad();
const QStringList& condicionesUnidad();

// Lo que se guarda con lo escrito: textos recortados; año, consumo y odómetro leídos como
// números, los dos últimos como montos tecleados ("12,500" es 12500); sin año válido va nulo,
// sin consumo 10.0 y sin odómetro 0.
UnidadRapida unidadRapidaDe(const ValoresFormularioUnidad& v, const Json& unidad);

// El cuerpo del formulario: la foto, los campos y los desplegables. No valida nada: cualquier
// campo puede quedar vacío.
class FormularioUnidad : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kMaximoBytesImagen = 10485760;

    FormularioUnidad(const ValoresFormularioUnidad& valores, std::shared_ptr<SelectorImagenes> picker,
                     QWidget* parent = nullptr);

    ValoresFormularioUnidad valores() const;
    // Marca el año, el consumo y el odómetro cuyo texto no es un número; true si marcó alguno.
    bool senalarNumerosInvalidos();
    const QByteArray& bytesImagen() const { return bytes_; }
    const QString& nombreArchivo() const { return nombreArchivo_; }

    // Elige la foto con el selector; la de más de 10 MB se rechaza y queda la anterior.
    QCoro::Task<> elegirImagen();

private:
    void ponerImagen_(QByteArray bytes, const QString& nombre);

    ValoresFormularioUnidad inicial_;
    std::shared_ptr<SelectorImagenes> picker_;
    QByteArray bytes_;
    QString nombreArchivo_ = QStringLiteral("unidad.jpg");
    VistaFotoUnidad* vista_ = nullptr;
    QPushButton* elegir_ = nullptr;
    AppTextfieldRedondeado* nombre_ = nullptr;
    AppTextfieldRedondeado* marca_ = nullptr;
    AppTextfieldRedondeado* modelo_ = nullptr;
    AppTextfieldRedondeado* anio_ = nullptr;
    AppTextfieldRedondeado* placas_ = nullptr;
    AppTextfieldRedondeado* niv_ = nullptr;
    AppTextfieldRedondeado* numeroMotor_ = nullptr;
    AppTextfieldRedondeado* color_ = nullptr;
    QComboBox* tipo_ = nullptr;
    QComboBox* condicion_ = nullptr;
    AppTextfieldRedondeado* consumo_ = nullptr;
    AppTextfieldRedondeado* odometro_ = nullptr;
    AppTextfieldRedondeado* notas_ = nullptr;
};

// La página del formulario con "Cancelar" y "Guardar" (este deja en `leido` lo escrito) y su
// título, "Nueva unidad" o "Editar unidad".
ConstructorContenidoModal cuerpoFormularioUnidad(std::optional<Json> unidad,
                                                 std::shared_ptr<std::optional<UnidadRapida>> leido);
QString tituloFormularioUnidad(const std::optional<Json>& unidad);

// Abre el formulario a pantalla completa ("Nueva unidad" o "Editar unidad"); con "Guardar"
// da lo que hay que guardar, con "Cancelar" o al cerrarlo de otro modo, nada.
QCoro::Task<std::optional<UnidadRapida>> abrirFormularioUnidad(std::optional<Json> unidad, QWidget* contexto);

} // namespace nuvra
